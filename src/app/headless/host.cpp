// PLACEHOLDER: the headless host lands here.
