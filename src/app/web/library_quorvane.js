// Web backend: the browser side of the bridge, linked into quorvane.js with --js-library.
// Each qv_js_* function here is declared in browser.h and called from C++; the event
// listeners call back into the exported qv_web_* functions of host_exports.cpp.
//
// Implements: local time, storage, the question dialog, links, vibration, Web Audio,
// wake lock, presenting dirty rectangles with putImageData, the page's listeners and the
// test API window.quorvane. Lacks: adverts (the ad service is wired in elsewhere).

mergeInto(LibraryManager.library, {
  $QV__deps: ["malloc", "free"],
  $QV: {
    canvas: null,
    ctx: null,
    image: null,
    imagePtr: 0,
    box: { x: 0, y: 0, w: 1280, h: 720 },
    audio: null,
    sounds: {},
    wakeLock: null,
    timings: {},
    hidden: false,
    keysDown: {},
    releaseKeys: function () {},
    // A JS string on the wasm heap (the caller frees it with free()).
    heapString: function (s) {
      var n = lengthBytesUTF8(s) + 1;
      var p = _malloc(n);
      if (p) stringToUTF8(s, p, n);
      return p;
    },
    // Asks for the screen wake lock while one is wanted, the page is visible and none is
    // held or on its way. The browser releases a lock when the page hides (or for its own
    // reasons): the release listener forgets it, so the next return or screen asks again.
    takeWakeLock: function () {
      if (!QV.wantWakeLock || QV.wakeLock || QV.wakeLockAsked || !navigator.wakeLock) return;
      if (document.visibilityState !== "visible") return;
      QV.wakeLockAsked = true;
      navigator.wakeLock.request("screen").then(function (lock) {
        QV.wakeLockAsked = false;
        if (lock.released) return;
        if (!QV.wantWakeLock) {
          lock.release().catch(function () {});
          return;
        }
        QV.wakeLock = lock;
        lock.addEventListener("release", function () {
          if (QV.wakeLock === lock) QV.wakeLock = null;
        });
      }).catch(function () {
        QV.wakeLockAsked = false;
      });
    },
    // With the pointer's and keys' own gesture the browser lets sound start. Once it has
    // run, the context may be resumed without one, so later touches leave it asleep.
    unlockAudio: function () {
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return;
      try {
        if (!QV.audio) {
          QV.audio = new Ctx();
          QV.audio.onstatechange = function () {
            if (QV.audio && QV.audio.state === "running") QV.audioUnlocked = true;
          };
        }
        if (QV.audio.state === "running") QV.audioUnlocked = true;
        if (QV.audioUnlocked) {
          QV.quietAudio();
          return;
        }
        if (QV.audio.state === "suspended") {
          QV.audio.resume().then(function () {
            QV.audioUnlocked = true;
            QV.quietAudio();
          }).catch(function () {});
        }
      } catch (e) {
        QV.audio = null;
      }
    },
    audioUnlocked: false,
    audioPlaying: 0,
    audioSleep: 0,
    // A running context keeps the browser's audio thread mixing silence: with no sound
    // playing it is suspended, after a short grace so that sounds in a row do not wake
    // it for each.
    quietAudio: function () {
      if (QV.audioSleep) clearTimeout(QV.audioSleep);
      QV.audioSleep = 0;
      if (!QV.audio || QV.audioPlaying > 0) return;
      QV.audioSleep = setTimeout(function () {
        QV.audioSleep = 0;
        if (QV.audio && QV.audioPlaying === 0 && QV.audio.state === "running") QV.audio.suspend().catch(function () {});
      }, 1500);
    },
    // On a phone the first touch also goes full screen in landscape, as an installed app
    // would start; a mouse user keeps the window as it is.
    enterPhoneMode: function () {
      if (QV.triedFullscreen) return;
      QV.triedFullscreen = true;
      if (!window.matchMedia || !window.matchMedia("(pointer: coarse)").matches) return;
      var el = document.documentElement;
      if (!document.fullscreenElement && el.requestFullscreen) {
        el.requestFullscreen({ navigationUI: "hide" }).then(function () {
          if (screen.orientation && screen.orientation.lock) screen.orientation.lock("landscape").catch(function () {});
        }).catch(function () {});
      }
    },
  },

  qv_js_local_time__deps: ["$QV"],
  qv_js_local_time: function (out, agoMs) {
    var d = agoMs > 0 ? new Date(Date.now() - agoMs) : new Date();
    var o = out >> 2;
    HEAP32[o] = d.getFullYear();
    HEAP32[o + 1] = d.getMonth() + 1;
    HEAP32[o + 2] = d.getDate();
    HEAP32[o + 3] = d.getDay();
    HEAP32[o + 4] = d.getHours();
    HEAP32[o + 5] = d.getMinutes();
    HEAP32[o + 6] = d.getSeconds();
    HEAP32[o + 7] = d.getMilliseconds();
    HEAP32[o + 8] = -d.getTimezoneOffset() * 60;
  },

  qv_js_epoch_ms: function () {
    if (typeof performance !== "undefined" && performance.timeOrigin) return performance.timeOrigin + performance.now();
    return Date.now();
  },

  qv_js_storage_get__deps: ["$QV"],
  qv_js_storage_get: function (key) {
    try {
      var v = window.localStorage.getItem(UTF8ToString(key));
      return v === null ? 0 : QV.heapString(v);
    } catch (e) {
      return 0;
    }
  },

  qv_js_storage_set__deps: ["$QV"],
  qv_js_storage_set: function (key, value) {
    try {
      window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
      return 1;
    } catch (e) {
      QV.storageError = (e && (e.name || e.message)) ? String(e.name || e.message) : String(e);
      return 0;
    }
  },

  // Why the last refused setItem was refused (QuotaExceededError, SecurityError, ...).
  qv_js_storage_error__deps: ["$QV"],
  qv_js_storage_error: function () {
    return QV.heapString(QV.storageError || "refused by the browser");
  },

  // The exit question as an HTML dialog over the canvas: the page's frames go on under it
  // and the browser shapes the text in any script. The answer comes back through
  // qv_web_answer; Enter takes the focused Yes, Escape and the No button answer No.
  qv_js_ask__deps: ["$QV"],
  qv_js_ask: function (text, yes, no) {
    var d = document.getElementById("question");
    if (!d || typeof d.showModal !== "function") return 0;
    if (d.open) return 1;
    document.getElementById("question-text").textContent = UTF8ToString(text);
    var yesButton = document.getElementById("question-yes");
    var noButton = document.getElementById("question-no");
    yesButton.textContent = UTF8ToString(yes);
    noButton.textContent = UTF8ToString(no);
    var answered = false;
    var finish = function (answer) {
      if (answered) return;
      answered = true;
      yesButton.onclick = noButton.onclick = d.oncancel = null;
      if (d.open) d.close();
      QV.releaseKeys();
      Module["_qv_web_answer"](answer ? 1 : 0);
    };
    yesButton.onclick = function () { finish(true); };
    noButton.onclick = function () { finish(false); };
    d.oncancel = function (e) { e.preventDefault(); finish(false); };
    QV.releaseKeys();
    d.showModal();
    yesButton.focus();
    return 1;
  },

  qv_js_open_url: function (url) {
    try {
      window.open(UTF8ToString(url), "_blank", "noopener");
    } catch (e) {}
  },

  qv_js_vibrate: function (pattern, count) {
    if (typeof navigator === "undefined" || !navigator.vibrate) return 0;
    var p = [];
    for (var i = 0; i < count; i++) p.push(HEAP32[(pattern >> 2) + i]);
    try {
      navigator.vibrate(count ? p : 0);
    } catch (e) {}
    return 1;
  },

  qv_js_online: function () {
    return typeof navigator === "undefined" || navigator.onLine !== false ? 1 : 0;
  },

  qv_js_random: function () {
    return Math.random();
  },

  qv_js_wake_lock__deps: ["$QV"],
  qv_js_wake_lock: function (keepOn) {
    if (!navigator.wakeLock) return 0;
    QV.wantWakeLock = !!keepOn;
    if (keepOn) {
      QV.takeWakeLock();
    } else if (QV.wakeLock) {
      var lock = QV.wakeLock;
      QV.wakeLock = null;
      lock.release().catch(function () {});
    }
    return 1;
  },

  qv_js_language__deps: ["$QV"],
  qv_js_language: function () {
    var l = (typeof navigator !== "undefined" && (navigator.language || (navigator.languages || [])[0])) || "en";
    return QV.heapString(String(l));
  },

  // Screen width and height and devicePixelRatio, then the viewport's width and height.
  qv_js_screen_metrics: function (out) {
    var o = out >> 3;
    HEAPF64[o] = (window.screen && screen.width) || window.innerWidth;
    HEAPF64[o + 1] = (window.screen && screen.height) || window.innerHeight;
    HEAPF64[o + 2] = window.devicePixelRatio || 1;
    HEAPF64[o + 3] = window.innerWidth;
    HEAPF64[o + 4] = window.innerHeight;
  },

  // A number given in the page's address (?scale=1.5), or 0.
  qv_js_query_number: function (name) {
    try {
      var v = parseFloat(new URLSearchParams(window.location.search).get(UTF8ToString(name)));
      return isFinite(v) ? v : 0;
    } catch (e) {
      return 0;
    }
  },

  qv_js_setup_canvas__deps: ["$QV"],
  qv_js_setup_canvas: function (w, h) {
    var c = document.getElementById("canvas");
    c.width = w;
    c.height = h;
    QV.canvas = c;
    QV.ctx = c.getContext("2d", { alpha: false });
    QV.image = null;
  },

  qv_js_place_canvas__deps: ["$QV"],
  qv_js_place_canvas: function (x, y, w, h) {
    var s = QV.canvas.style;
    s.left = x + "px";
    s.top = y + "px";
    s.width = w + "px";
    s.height = h + "px";
    QV.box = { x: x, y: y, w: w, h: h };
  },

  // Copies the rectangles (x, y, w, h in canvas pixels) of the RGBA framebuffer at `ptr`.
  qv_js_present__deps: ["$QV"],
  qv_js_present: function (ptr, w, h, rects, count) {
    if (!QV.ctx) return;
    // A grown heap is a new buffer: the old view is detached and must be made again.
    if (!QV.image || QV.imagePtr !== ptr || QV.image.data.buffer !== HEAPU8.buffer || QV.image.width !== w || QV.image.height !== h) {
      QV.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, w * h * 4), w, h);
      QV.imagePtr = ptr;
    }
    var r = rects >> 2;
    for (var i = 0; i < count; i++, r += 4) {
      QV.ctx.putImageData(QV.image, 0, 0, HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3]);
    }
  },

  qv_js_audio_rate__deps: ["$QV"],
  qv_js_audio_rate: function () {
    // A context asleep between sounds still plays: the sound resumes it.
    return QV.audio && QV.audioUnlocked && QV.audio.state !== "closed" ? QV.audio.sampleRate : 0;
  },

  qv_js_audio_has__deps: ["$QV"],
  qv_js_audio_has: function (id) {
    return QV.sounds[id] ? 1 : 0;
  },

  qv_js_audio_store__deps: ["$QV"],
  qv_js_audio_store: function (id, pcm, count, rate) {
    if (!QV.audio || count <= 0) return;
    var buffer = QV.audio.createBuffer(1, count, rate);
    var data = buffer.getChannelData(0);
    var base = pcm >> 1;
    for (var i = 0; i < count; i++) data[i] = HEAP16[base + i] / 32768;
    QV.sounds[id] = buffer;
  },

  qv_js_audio_play__deps: ["$QV"],
  qv_js_audio_play: function (id) {
    if (!QV.audio || !QV.sounds[id]) return;
    if (QV.audioSleep) clearTimeout(QV.audioSleep);
    QV.audioSleep = 0;
    // Started at the context's own time, the sound plays as soon as it is awake.
    if (QV.audio.state !== "running") QV.audio.resume().catch(function () {});
    var src = QV.audio.createBufferSource();
    src.buffer = QV.sounds[id];
    src.connect(QV.audio.destination);
    QV.audioPlaying++;
    src.onended = function () {
      QV.audioPlaying--;
      QV.quietAudio();
    };
    src.start();
  },

  qv_js_mark__deps: ["$QV"],
  qv_js_mark: function (name) {
    var n = UTF8ToString(name);
    if (!(n in QV.timings)) QV.timings[n] = performance.now();
  },

  // Offers bytes of the heap to the user as a file download.
  qv_js_download: function (name, bytes, count) {
    var n = UTF8ToString(name);
    var type = /\.png$/i.test(n) ? "image/png" : "application/octet-stream";
    var blob = new Blob([HEAPU8.slice(bytes, bytes + count)], { type: type });
    var a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = n;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 60000);
  },

  qv_js_show_closed: function () {
    var el = document.getElementById("closed");
    if (el) el.hidden = false;
    var c = document.getElementById("canvas");
    if (c) c.style.visibility = "hidden";
  },

  qv_js_install__deps: ["$QV"],
  qv_js_install: function () {
    var c = QV.canvas;
    var call = function (name) { return Module["_" + name]; };
    var withString = function (s, f) {
      var p = QV.heapString(s);
      try {
        return f(p);
      } finally {
        _free(p);
      }
    };

    // One pointer at a time, the first to go down, as the phone's single touch.
    var active = null;
    // Any touch of the page counts as the gesture that lets sound and full screen start.
    window.addEventListener("pointerdown", function () {
      QV.unlockAudio();
      QV.enterPhoneMode();
    }, true);
    c.addEventListener("pointerdown", function (e) {
      if (active !== null || !e.isPrimary) return;
      active = e.pointerId;
      try { c.setPointerCapture(e.pointerId); } catch (err) {}
      call("qv_web_pointer")(0, e.clientX, e.clientY);
      e.preventDefault();
    });
    c.addEventListener("pointermove", function (e) {
      if (active !== null && e.pointerId !== active) return;
      if (active === null && e.pointerType !== "mouse") return;
      call("qv_web_pointer")(2, e.clientX, e.clientY);
    });
    var up = function (e) {
      if (e.pointerId !== active) return;
      active = null;
      call("qv_web_pointer")(1, e.clientX, e.clientY);
    };
    c.addEventListener("pointerup", up);
    // The system took the touch over (an edge swipe, a scroll): the press ends, nothing
    // under the finger is released on.
    c.addEventListener("pointercancel", function (e) {
      if (e.pointerId !== active) return;
      active = null;
      call("qv_web_pointer")(3, e.clientX, e.clientY);
    });
    c.addEventListener("contextmenu", function (e) { e.preventDefault(); });

    var send = function (k, down) {
      return withString(k, function (p) { return call("qv_web_key")(p, down ? 1 : 0); });
    };
    var key = function (down) {
      return function (e) {
        if (down) QV.unlockAudio();
        if (e.repeat || e.ctrlKey || e.metaKey || e.altKey) return;
        // An open question owns the keyboard (its own Escape and Enter).
        var d = document.getElementById("question");
        if (d && d.open) return;
        // A key that goes down again was released while something else had the keyboard.
        if (down && QV.keysDown[e.key]) send(e.key, false);
        if (down) QV.keysDown[e.key] = true;
        else delete QV.keysDown[e.key];
        if (send(e.key, down)) e.preventDefault();
      };
    };
    QV.releaseKeys = function () {
      for (var k in QV.keysDown) send(k, false);
      QV.keysDown = {};
    };
    window.addEventListener("keydown", key(true));
    window.addEventListener("keyup", key(false));
    window.addEventListener("blur", QV.releaseKeys);

    document.addEventListener("visibilitychange", function () {
      QV.hidden = document.visibilityState === "hidden";
      call("qv_web_visibility")(QV.hidden ? 1 : 0);
      // The browser drops a wake lock with the page; it is asked for again on return.
      if (!QV.hidden) QV.takeWakeLock();
    });
    var resize = function () { call("qv_web_resize")(window.innerWidth, window.innerHeight); };
    window.addEventListener("resize", resize);
    if (window.visualViewport) window.visualViewport.addEventListener("resize", resize);

    // The test API: state, pixels and components for the browser test and for debugging.
    window.quorvane = {
      ready: true,
      timings: QV.timings,
      state: function () { return JSON.parse(UTF8ToString(call("qv_web_state_json")())); },
      // [r, g, b, a] of the last drawn frame at a logical point.
      pixel: function (x, y) {
        var v = call("qv_web_pixel")(x, y) >>> 0;
        return [v & 255, (v >>> 8) & 255, (v >>> 16) & 255, v >>> 24];
      },
      // Type name of the component a release at the logical point would reach, or "".
      hitTest: function (x, y) { return UTF8ToString(call("qv_web_hit")(x, y)); },
      // Sets a stored field of the state and writes its settings file, as a settings screen does.
      saveSetting: function (field, value) {
        return withString(String(field), function (p) { return call("qv_web_save_setting")(p, +value); }) === 1;
      },
      // Viewport CSS pixels of a logical point, to aim real pointer events.
      toPage: function (x, y) {
        return { x: QV.box.x + x * QV.box.w / 1280, y: QV.box.y + y * QV.box.h / 720 };
      },
      // Plays a sound as the app does; true once its buffer is in the audio context.
      playSound: function (id) { return call("qv_web_play_sound")(id) === 1; },
      // The audio context's state: "none" before the first touch, "suspended" while silent.
      audioState: function () { return QV.audio ? QV.audio.state : "none"; },
      // Plays a vibration effect as the app does (a negative number stops it).
      vibrate: function (effect) { call("qv_web_vibrate")(effect); },
      // Saves the picture as the lap list does: through the file store's path, as a download.
      saveScreenshot: function (name) {
        return withString(String(name), function (p) { return call("qv_web_save_screenshot")(p); }) === 1;
      },
      openStoreLink: function (link) { withString(String(link), function (p) { call("qv_web_open_store_link")(p); }); },
      // Every settings file the app keeps in this browser.
      files: function () {
        var out = {};
        for (var i = 0; i < localStorage.length; i++) {
          var k = localStorage.key(i);
          if (k.indexOf("quorvane:") === 0) out[k.substring(9)] = localStorage.getItem(k);
        }
        return out;
      },
    };
    if (typeof Module["onQuorvaneReady"] === "function") Module["onQuorvaneReady"](window.quorvane);
  },
});
