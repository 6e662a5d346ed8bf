// Colour themes for the digit art. The art is drawn in two key colours, the ink
// (31, 35, 42) and white; the colour-replacement shader swaps them for the user's colours,
// and a DigitShading is the parameter set one component hands to it for each draw.
#pragma once
#include <array>

#include "runtime/canvas.h"

namespace qv {

struct AppState;

inline constexpr const char* kDigitShaderName = "shColorReplaceBlendExt";

// Which colours a shaded component draws with.
enum class ShadingFamily {
  Applied,      // applied number and card colours, smooth recolouring
  Pending,      // the colours under choice in the pickers, smooth recolouring
  Badge,        // applied colours, plain replacement (the AM/PM indicator)
  PendingFlat,  // colours under choice, plain replacement
};

struct DigitShading {
  std::array<float, 8> color_in{};
  std::array<float, 8> color_out{};
  std::array<float, 4> tolerance{};
  std::array<float, 8> blend{};

  // Fills the four arrays with the family's values from the state as it stands.
  void build(ShadingFamily family, const AppState& state);
  // build(), skipped while the colours it reads are bit for bit those of the last update:
  // it runs for every digit every frame, and the colours change only on a colour screen.
  void update(ShadingFamily family, const AppState& state);
  // Counts the updates that changed the arrays, so a holder can tell "same as then"
  // without comparing them.
  unsigned serial() const { return serial_; }

 private:
  std::array<double, 6> key_{};
  ShadingFamily key_family_ = ShadingFamily::Applied;
  bool keyed_ = false;
  unsigned serial_ = 0;
};

// The shader's program description (parameter names, lengths, fragment function).
ShaderProgram make_digit_shader();
// The shader as the canvas knows it, registering it on first use.
const ShaderProgram* digit_shader(Canvas& canvas);

// One recolouring of a texel; the fragment function of the shader. `params` holds
// colorIn (8), colorOut (8), colorTolerance (4) and blend (8) back to back.
Rgba color_replace_blend(Rgba texel, const float* params);

// The four handles of one component, looked up by name once, at its creation.
struct ShadingHandles {
  const ShaderProgram* program = nullptr;
  ShaderParam color_in, color_out, tolerance, blend;

  void look_up(Canvas& canvas);
  // Makes the shader active and hands over the four arrays.
  void begin(Canvas& canvas, const DigitShading& shading) const;
  // Back to unshaded drawing.
  static void end(Canvas& canvas) { canvas.set_shader(nullptr); }
};

}  // namespace qv
