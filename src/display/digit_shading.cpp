#include "display/digit_shading.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/app_state.h"

namespace qv {

namespace {

constexpr float kInk[4] = {31.0f / 255.0f, 35.0f / 255.0f, 42.0f / 255.0f, 1.0f};
constexpr float kWhite[4] = {1, 1, 1, 1};

// Offsets of the parameters in the packed float block, in declaration order.
constexpr int kInOffset = 0, kOutOffset = 8, kTolOffset = 16, kBlendOffset = 20;

void put_slot(std::array<float, 8>& arr, int slot, double r, double g, double b) {
  arr[slot * 4 + 0] = static_cast<float>(r / 255.0);
  arr[slot * 4 + 1] = static_cast<float>(g / 255.0);
  arr[slot * 4 + 2] = static_cast<float>(b / 255.0);
  arr[slot * 4 + 3] = 1.0f;
}

uint8_t to_byte(float unit) {
  const float v = std::round(unit * 255.0f);
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// The six colours a family reads: number then card, the pending ones on the colour screens.
std::array<double, 6> colours_of(ShadingFamily family, const AppState& st) {
  if (family == ShadingFamily::Pending || family == ShadingFamily::PendingFlat)
    return {st.original_red2, st.original_green2, st.original_blue2, st.original_red, st.original_green,
            st.original_blue};
  return {st.test_red2, st.test_green2, st.test_blue2, st.test_red, st.test_green, st.test_blue};
}

}  // namespace

void DigitShading::build(ShadingFamily family, const AppState& st) {
  for (int i = 0; i < 4; ++i) {
    color_in[i] = kInk[i];
    color_in[4 + i] = kWhite[i];
  }
  const std::array<double, 6> c = colours_of(family, st);
  put_slot(color_out, 0, c[0], c[1], c[2]);
  put_slot(color_out, 1, c[3], c[4], c[5]);
  blend.fill(0.0f);
  const bool smooth = family == ShadingFamily::Applied || family == ShadingFamily::Pending;
  if (smooth) {
    // The first three tolerance values follow the number colour of the family.
    tolerance = {static_cast<float>(c[0] / 255.0), static_cast<float>(c[1] / 255.0), static_cast<float>(c[2] / 255.0),
                 10.0f};
    blend[0] = 1.0f;
  } else {
    tolerance = {1.0f, 1.0f, 1.0f, 1.0f};
  }
}

void DigitShading::update(ShadingFamily family, const AppState& st) {
  const std::array<double, 6> key = colours_of(family, st);
  if (keyed_ && key_family_ == family && std::memcmp(key.data(), key_.data(), sizeof key) == 0) return;
  const DigitShading before = *this;
  build(family, st);
  key_ = key;
  key_family_ = family;
  keyed_ = true;
  if (color_in != before.color_in || color_out != before.color_out || tolerance != before.tolerance ||
      blend != before.blend)
    ++serial_;
}

// How the shader recolours one texel.
//
// Colours are compared in straight RGB scaled to 0..1, like the parameters; a texel's alpha
// is its coverage and is never matched: it is carried to the output (times the alpha of
// the replacement), so anti-aliased outlines against transparency keep their softness.
//
// Smooth mode (a blend flag of either slot is 1; the families set it on slot 0):
//   The digit art is anti-aliased ink on white, so every edge pixel is a mix of the two
//   keys and lies on the segment from colorIn[0] to colorIn[1]. A texel is projected onto
//   that segment: s in [0, 1] is its mix weight (0 ink, 1 white) and `off` what is left
//   over. If |off| is at most colorTolerance[3], measured in 0..255 units (10 for the
//   digit families), the texel counts as a mix and becomes the same mix of the two
//   replacements, plus `off`: mix(colorOut[0], colorOut[1], s) + off. So an edge between
//   ink and card becomes an edge between the number and the card colour with no fringe of
//   the original ink or white, and with the default colours (replacement == key) every
//   texel comes out exactly as drawn.
//   A texel off the segment falls through to the key test below, and a matched one moves
//   with its key (colorOut[k] + texel - colorIn[k]), which again is the identity for the
//   default colours.
// Plain mode (both flags 0): the key test alone, and a matched texel becomes exactly
//   colorOut[k].
// Key test: colorTolerance[0..2] are per-channel tolerances in 0..1 units (red, green,
//   blue). A texel matches key k when every channel lies within its tolerance of that
//   key. Slot 1 has no tolerance group of its own and is tested with the same one. When
//   a texel matches both keys the nearer key (RGB distance) wins, slot 0 on a tie. A texel
//   that matches neither is left as it is.
// With the badge tolerance (1, 1, 1) every texel matches both keys, so the plain mode
// sorts each texel to its nearer key: a two-colour image in the themed colours.
Rgba color_replace_blend(Rgba texel, const float* p) {
  if (texel.a == 0) return texel;
  const float* key[2] = {p + kInOffset, p + kInOffset + 4};
  const float* out[2] = {p + kOutOffset, p + kOutOffset + 4};
  const float* tol = p + kTolOffset;
  const bool smooth = p[kBlendOffset] > 0.5f || p[kBlendOffset + 4] > 0.5f;
  const float px[3] = {texel.r / 255.0f, texel.g / 255.0f, texel.b / 255.0f};

  Rgba result = texel;
  auto emit = [&](const float (&rgb)[3], float alpha_factor) {
    result.r = to_byte(rgb[0]);
    result.g = to_byte(rgb[1]);
    result.b = to_byte(rgb[2]);
    result.a = to_byte(texel.a / 255.0f * std::clamp(alpha_factor, 0.0f, 1.0f));
    return result;
  };

  if (smooth) {
    float seg[3], rel[3];
    float seg_len2 = 0, along = 0;
    for (int c = 0; c < 3; ++c) {
      seg[c] = key[1][c] - key[0][c];
      rel[c] = px[c] - key[0][c];
      seg_len2 += seg[c] * seg[c];
      along += rel[c] * seg[c];
    }
    if (seg_len2 > 1e-12f) {
      const float s = std::clamp(along / seg_len2, 0.0f, 1.0f);
      float off[3];
      float off_len2 = 0;
      for (int c = 0; c < 3; ++c) {
        off[c] = rel[c] - s * seg[c];
        off_len2 += off[c] * off[c];
      }
      const float limit = tol[3] / 255.0f;
      if (off_len2 <= limit * limit) {
        float rgb[3];
        for (int c = 0; c < 3; ++c) rgb[c] = out[0][c] + s * (out[1][c] - out[0][c]) + off[c];
        return emit(rgb, out[0][3] + s * (out[1][3] - out[0][3]));
      }
    }
  }

  // Half a step of slack so that a tolerance equal to a key's own distance (the applied
  // tolerance follows the number colour) is not lost to rounding.
  constexpr float kSlack = 0.5f / 255.0f;
  int best = -1;
  float best_dist2 = 0;
  for (int k = 0; k < 2; ++k) {
    float dist2 = 0;
    bool inside = true;
    for (int c = 0; c < 3; ++c) {
      const float d = px[c] - key[k][c];
      if (std::fabs(d) > tol[c] + kSlack) inside = false;
      dist2 += d * d;
    }
    if (inside && (best < 0 || dist2 < best_dist2)) {
      best = k;
      best_dist2 = dist2;
    }
  }
  if (best < 0) return texel;
  float rgb[3];
  for (int c = 0; c < 3; ++c) rgb[c] = out[best][c] + (smooth ? px[c] - key[best][c] : 0.0f);
  return emit(rgb, out[best][3]);
}

ShaderProgram make_digit_shader() {
  ShaderProgram prog;
  prog.name = kDigitShaderName;
  prog.params = {{"colorIn", 8}, {"colorOut", 8}, {"colorTolerance", 4}, {"blend", 8}};
  prog.fragment = &color_replace_blend;
  return prog;
}

const ShaderProgram* digit_shader(Canvas& canvas) {
  if (const ShaderProgram* found = canvas.find_shader(kDigitShaderName)) return found;
  canvas.register_shader(make_digit_shader());
  return canvas.find_shader(kDigitShaderName);
}

void ShadingHandles::look_up(Canvas& canvas) {
  program = digit_shader(canvas);
  color_in = canvas.shader_param(program, "colorIn");
  color_out = canvas.shader_param(program, "colorOut");
  tolerance = canvas.shader_param(program, "colorTolerance");
  blend = canvas.shader_param(program, "blend");
}

void ShadingHandles::begin(Canvas& canvas, const DigitShading& sh) const {
  canvas.set_shader(program);
  canvas.set_shader_param(color_in, sh.color_in.data(), static_cast<int>(sh.color_in.size()));
  canvas.set_shader_param(color_out, sh.color_out.data(), static_cast<int>(sh.color_out.size()));
  canvas.set_shader_param(tolerance, sh.tolerance.data(), static_cast<int>(sh.tolerance.size()));
  canvas.set_shader_param(blend, sh.blend.data(), static_cast<int>(sh.blend.size()));
}

}  // namespace qv
