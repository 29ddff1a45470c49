/*
 * Joins GLSL 1.20 sources from shared declarations and a main function. The version line has to
 * come first, and a piece must follow the ones whose names it uses. A vertex and a fragment shader
 * meet through varyings, whose names, types and array sizes must agree, so both sides change
 * together. Attribute, sampler and uniform names are looked up as strings by the C++ code, where a
 * misspelt one goes unnoticed by the compiler.
 */
#include "rtc/video/gl/shaders.h"

#include <initializer_list>
#include <string_view>

namespace mistra::video {
namespace {

// The pieces are views of literals, so that none is destroyed at exit while a media thread still builds a shader.

constexpr std::string_view kVersion = "#version 120\n";

// The quad supplies two numbers per corner; GL fills in z as 0 and w as 1, so position can be used
// as it is.
constexpr std::string_view kVertexInputs = R"(
attribute vec4 position;
attribute vec4 inputTextureCoordinate;
varying vec2 textureCoordinate;
)";

constexpr std::string_view kSecondVertexInput = R"(
attribute vec4 inputTextureCoordinate2;
varying vec2 textureCoordinate2;
)";

// The offsets are the distance between taps in texture coordinates: 1 / width steps by one texel.
constexpr std::string_view kBlurInputs = R"(
const int GAUSSIAN_SAMPLES = 5;
uniform float texelWidthOffset;
uniform float texelHeightOffset;
varying vec2 blurCoordinates[GAUSSIAN_SAMPLES];
)";

constexpr std::string_view kOneInput = R"(
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
)";

// The second input has coordinates of its own here, so the vertex shader must write
// textureCoordinate2. Do not join this with kThreeInputs, which declares the same sampler.
constexpr std::string_view kTwoInputs = R"(
varying vec2 textureCoordinate2;
uniform sampler2D inputImageTexture2;
)";

// The extra inputs are sampled at the first one's coordinates, so a vertex shader with one input
// is enough.
constexpr std::string_view kThreeInputs = R"(
uniform sampler2D inputImageTexture2;
uniform sampler2D inputImageTexture3;
)";

// Counts x and y in steps of the two offsets. It uses names from kOneInput, which must come before
// it.
constexpr std::string_view kNeighbours = R"(
uniform float texelWidthOffset;
uniform float texelHeightOffset;
vec3 neighbour(float x, float y) {
  return texture2D(inputImageTexture, textureCoordinate + vec2(x * texelWidthOffset, y * texelHeightOffset)).rgb;
}
)";

// Chroma is passed in because the layouts store it differently; luma and the conversion are common
// to both. The offset is added before the matrix is applied.
constexpr std::string_view kYuvInputs = R"(
varying vec2 textureCoordinate;
uniform sampler2D yTexture;
uniform sampler2D uTexture;
uniform mat3 colorConversionMatrix;
uniform vec3 colorConversionOffset;
vec4 withChroma(vec2 chroma) {
  vec3 yuv = vec3(texture2D(yTexture, textureCoordinate).r, chroma);
  return vec4(colorConversionMatrix * (yuv + colorConversionOffset), 1.0);
}
)";

constexpr std::string_view kColorFunctions = R"(
const mat3 saturation = mat3(1.1102, -0.0598, -0.061, -0.0774, 1.0826, -0.1186, -0.0228, -0.0228, 1.1772);
float value(vec3 color) { return max(color.r, max(color.g, color.b)); }
// The limits keep the logarithms defined, and apart from zero, for the darkest colours.
vec3 brighten(vec3 color, float degree) {
  if (degree < 0.001) return color;
  return log(max(1.0 + degree * color, 0.00001)) / log(degree + 1.0);
}
)";

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string joined;
  for (const std::string_view part : parts) joined += part;
  return joined;
}

}  // namespace

std::string VykCShaders::basicVertex() {
  return Join({kVersion, kVertexInputs, R"(
void main() {
  gl_Position = position;
  textureCoordinate = inputTextureCoordinate.xy;
})"});
}

// For fragments that read textureCoordinate2, such as blendFragment. When drawQuad gets no second
// coordinates, both varyings carry the same values.
std::string VykCShaders::twoInputVertex() {
  return Join({kVersion, kVertexInputs, kSecondVertexInput, R"(
void main() {
  gl_Position = position;
  textureCoordinate = inputTextureCoordinate.xy;
  textureCoordinate2 = inputTextureCoordinate2.xy;
})"});
}

// Copies all four channels, alpha included.
std::string VykCShaders::basicFragment() {
  return Join({kVersion, kOneInput, R"(
void main() { gl_FragColor = texture2D(inputImageTexture, textureCoordinate); })"});
}

// Alpha from the source is replaced by 1, so the picture is drawn opaque.
std::string VykCShaders::rgbRenderFragment() {
  return Join({kVersion, R"(
varying vec2 textureCoordinate;
uniform sampler2D rgbaTexture;
void main() { gl_FragColor = vec4(texture2D(rgbaTexture, textureCoordinate).rgb, 1.0); })"});
}

// UploadPlane stores the interleaved pair as luminance and alpha, so the first chroma byte is in r
// and the second in a.
std::string VykCShaders::nv12RenderFragment() {
  return Join({kVersion, kYuvInputs, R"(
void main() { gl_FragColor = withChroma(texture2D(uTexture, textureCoordinate).ra); })"});
}

// The third plane is declared here, as NV12 has none.
std::string VykCShaders::i420RenderFragment() {
  return Join({kVersion, kYuvInputs, R"(
uniform sampler2D vTexture;
void main() {
  gl_FragColor = withChroma(vec2(texture2D(uTexture, textureCoordinate).r, texture2D(vTexture, textureCoordinate).r));
})"});
}

// The overlay's colour is taken as premultiplied and divided by its alpha first. A red of 0.4 at
// alpha 0.5 is really 0.8; over a base of 0.2 with mixturePercent 1 the result is 0.5. Where alpha
// is 0 the divisor becomes 1, and the overlay has no weight anyway. The base keeps its alpha.
std::string VykCShaders::blendFragment() {
  return Join({kVersion, kOneInput, kTwoInputs, R"(
uniform float mixturePercent;
void main() {
  vec4 base = texture2D(inputImageTexture, textureCoordinate);
  vec4 overlay = texture2D(inputImageTexture2, textureCoordinate2);
  vec3 color = overlay.rgb / (overlay.a == 0.0 ? 1.0 : overlay.a);
  gl_FragColor = vec4(mix(base.rgb, color, overlay.a * mixturePercent), base.a);
})"});
}

// Places five taps in a row, from two steps left to two steps right. Being linear, they can be
// computed per corner and interpolated.
std::string VykCShaders::smoothHorizontalVertex() {
  return Join({kVersion, kVertexInputs, kBlurInputs, R"(
void main() {
  gl_Position = position;
  textureCoordinate = inputTextureCoordinate.xy;
  for (int i = 0; i < GAUSSIAN_SAMPLES; ++i) {
    blurCoordinates[i] = inputTextureCoordinate.xy + vec2(float(i - 2) * texelWidthOffset, 0.0);
  }
})"});
}

// Gives the first input five taps in a column and the second a cross of nine. Entries 0 to 4 of
// the cross are its column, centre included; 5 to 8 are the row at -2, -1, 1 and 2, without the
// centre, so that it counts once.
std::string VykCShaders::smoothVerticalVertex() {
  return Join({kVersion, kVertexInputs, kSecondVertexInput, kBlurInputs, R"(
varying vec2 blurCoordinates2[9];
const float across[4] = float[](-2.0, -1.0, 1.0, 2.0);
void main() {
  gl_Position = position;
  textureCoordinate = inputTextureCoordinate.xy;
  textureCoordinate2 = inputTextureCoordinate2.xy;
  for (int i = 0; i < GAUSSIAN_SAMPLES; ++i) {
    vec2 offset = vec2(0.0, float(i - 2) * texelHeightOffset);
    blurCoordinates[i] = inputTextureCoordinate.xy + offset;
    blurCoordinates2[i] = inputTextureCoordinate2.xy + offset;
  }
  for (int i = 0; i < 4; ++i) {
    blurCoordinates2[GAUSSIAN_SAMPLES + i] = inputTextureCoordinate2.xy + vec2(across[i] * texelWidthOffset, 0.0);
  }
})"});
}

// Softens a face in one pass. The blur reads green only, in rings of four taps around the centre:
// weights 22 + 4 x 3 + 8 x 2 + 12 x 1 add up to the divisor 62. The difference from the blur is
// centred on 0.5, and five rounds of hardLight drive it to the extremes: 0.4 falls through 0.32,
// 0.20, 0.08 and 0.01 to almost 0, while 0.5 stays.
std::string VykCShaders::softBeautifyFragment() {
  // In params, r sets the softening, g the whitening and b the saturation. Darker detail is lifted
  // and brighter detail lowered, more so in light areas. Whitening squares the distance from
  // white, so 0.5 becomes 0.75 before it is mixed in by luminance.
  return Join({kVersion, kOneInput, kColorFunctions, R"(
uniform vec2 singleStepOffset;
uniform vec4 params;
float green(vec2 offset) { return texture2D(inputImageTexture, textureCoordinate + singleStepOffset * offset).g; }
// The four taps that quarter turns make of one.
float ring(float x, float y) {
  return green(vec2(x, y)) + green(vec2(-y, x)) + green(vec2(-x, -y)) + green(vec2(y, -x));
}
float hardLight(float c) { return c <= 0.5 ? 2.0 * c * c : 1.0 - 2.0 * (1.0 - c) * (1.0 - c); }
void main() {
  vec3 centre = texture2D(inputImageTexture, textureCoordinate).rgb;
  float outer = ring(0.0, 10.0) + ring(5.0, 8.0) + ring(8.0, 5.0);
  float middle = ring(0.0, 6.0) + ring(4.0, 4.0);
  float blurred = (22.0 * centre.g + 3.0 * ring(2.0, 2.0) + 2.0 * middle + outer) / 62.0;
  float highPass = centre.g - blurred + 0.5;
  for (int i = 0; i < 5; ++i) highPass = hardLight(highPass);
  float luminance = dot(centre, vec3(0.299, 0.587, 0.114));
  vec3 soft = mix(centre, centre + (centre - highPass) * luminance * 0.1, params.r);
  vec3 light = 1.0 - (1.0 - soft) * (1.0 - soft);
  vec3 white = mix(soft, mix(soft, light, luminance), params.g);
  gl_FragColor = vec4(mix(white, white * saturation, params.b * 0.7), 1.0);
})"});
}

std::string VykCShaders::maskFragment() {
  return Join({kVersion, kOneInput, kColorFunctions, R"(
// Skin lies inside an ellipse of the chroma plane.
float skin(vec3 color) {
  float y = (dot(color, vec3(0.182604, 0.614526, 0.061976)) + 0.0625) * 255.0;
  float cb = (dot(color, vec3(-0.100640, -0.338688, 0.439327)) + 0.5) * 255.0 - 109.0;
  float cr = (dot(color, vec3(0.440654, -0.400285, -0.040370)) + 0.5) * 255.0 - 152.0;
  vec2 point = vec2(((819.0 * cr - 614.0 * cb) / 32.0 + 51.0) * 41.0,
                    ((819.0 * cr + 614.0 * cb) / 32.0 + 77.0) * 73.0) / 1024.0;
  return float(dot(point, point) < (y < 100.0 ? 700.0 : 850.0));
}
void main() {
  vec3 origin = texture2D(inputImageTexture, textureCoordinate).rgb;
  vec3 contrasted = (origin - 0.5) * 1.25 + 0.5;
  float v = value(brighten(contrasted, 10.0 * value(contrasted) + 0.00001));
  gl_FragColor = vec4(origin, max(v, (v + skin(origin)) * 0.5));
})"});
}

// Averages five taps with equal weight, alpha included. The taps come from smoothHorizontalVertex.
std::string VykCShaders::smoothHorizontalFragment() {
  return Join({kVersion, kOneInput, R"(
varying vec2 blurCoordinates[5];
void main() {
  vec4 sum = vec4(0.0);
  for (int i = 0; i < 5; ++i) sum += texture2D(inputImageTexture, blurCoordinates[i]);
  gl_FragColor = sum / 5.0;
})"});
}

// Averages the first input down a column; if that input was already averaged along rows, ten taps
// do the work of a 5 x 5 box. The second input supplies the mask in alpha and the green variance
// around that mean. The resulting alpha is the weight of smoothing: the full mask on flat areas,
// near 0 at edges, and about half the mask at smoothDegree 1 with a variance of 0.0036. The last
// small term avoids dividing zero by zero.
std::string VykCShaders::smoothVerticalFragment() {
  return Join({kVersion, kOneInput, kTwoInputs, R"(
uniform float smoothDegree;
varying vec2 blurCoordinates[5];
varying vec2 blurCoordinates2[9];
void main() {
  vec3 mean = vec3(0.0);
  for (int i = 0; i < 5; ++i) mean += texture2D(inputImageTexture, blurCoordinates[i]).rgb / 5.0;
  float variance = 0.0;
  float mask = 0.0;
  for (int i = 0; i < 9; ++i) {
    vec4 tap = texture2D(inputImageTexture2, blurCoordinates2[i]);
    variance += (tap.g - mean.g) * (tap.g - mean.g) / 9.0;
    mask += tap.a / 9.0;
  }
  gl_FragColor = vec4(mean, mask * (1.0 - variance / (variance + 0.0036 * smoothDegree + 0.00001)));
})"});
}

// Expects the smoothed picture first, with its weight in alpha, and the unsmoothed one second.
// After mixing them it adds contrast and brightness by whiteDegree, with the share of the whitened
// colour capped at 0.8, then saturation by ruddyDegree. Alpha leaves inverted, so that
// sharpFragment, which scales by alpha, acts most where least was smoothed.
std::string VykCShaders::smoothMixFragment() {
  return Join({kVersion, kOneInput, kTwoInputs, kColorFunctions, R"(
uniform float whiteDegree;
uniform float ruddyDegree;
void main() {
  vec4 smoothed = texture2D(inputImageTexture, textureCoordinate);
  vec3 color = mix(texture2D(inputImageTexture2, textureCoordinate2).rgb, smoothed.rgb, smoothed.a);
  vec3 white = (color - 0.5) * (1.0 + whiteDegree * 0.125) + 0.5;
  white = brighten(white, 4.0 * value(white) * whiteDegree + 0.00001);
  white = mix(color, white, min(whiteDegree, 0.8));
  gl_FragColor = vec4(mix(white, white * saturation, ruddyDegree * 0.7), 1.0 - smoothed.a);
})"});
}

// Maps colours through a 512 x 512 table of 8 x 8 tiles, one tile for each of 64 blue levels, with
// red running across a tile and green down it. Blue 0.5 gives 31.5, so tiles 31 (column 7, row 3)
// and 32 (column 0, row 4) are mixed in equal parts.
std::string VykCShaders::lookupFragment() {
  // Red and green run from 0.5 to 63.5 texels within a tile; reaching its border would let linear
  // filtering bleed in the neighbouring blue level. The picture is split at leftRadio, with one
  // table and intensity on each side, and a value of 1 gives the left table the whole width.
  return Join({kVersion, kOneInput, kThreeInputs, R"(
uniform float leftIntensity;
uniform float rightIntensity;
uniform float leftRadio;
vec3 inTile(sampler2D table, float tile, vec2 redGreen) {
  vec2 corner = vec2(mod(tile, 8.0), floor(tile / 8.0)) * 0.125;
  return texture2D(table, corner + 0.5 / 512.0 + (0.125 - 1.0 / 512.0) * redGreen).rgb;
}
vec3 lookUp(sampler2D table, vec3 color) {
  float blue = color.b * 63.0;
  return mix(inTile(table, floor(blue), color.rg), inTile(table, ceil(blue), color.rg), fract(blue));
}
void main() {
  vec4 color = texture2D(inputImageTexture, textureCoordinate);
  vec3 mapped = textureCoordinate.x <= leftRadio
      ? mix(color.rgb, lookUp(inputImageTexture2, color.rgb), leftIntensity)
      : mix(color.rgb, lookUp(inputImageTexture3, color.rgb), rightIntensity);
  gl_FragColor = vec4(mapped, color.a);
})"});
}

// Adds the centre's difference from its four neighbours, which is zero on flat areas. A centre of
// 0.6 among 0.5s, at sharpness 0.5 and alpha 1, becomes 0.6 + 0.5 x 0.4 = 0.8. The input's alpha
// weights the effect and is then replaced by 1.
std::string VykCShaders::sharpFragment() {
  return Join({kVersion, kOneInput, R"(
uniform float sharpness;
uniform float imageWidthFactor;
uniform float imageHeightFactor;
vec3 bothSides(vec2 offset) {
  return texture2D(inputImageTexture, textureCoordinate - offset).rgb +
         texture2D(inputImageTexture, textureCoordinate + offset).rgb;
}
void main() {
  vec4 centre = texture2D(inputImageTexture, textureCoordinate);
  vec3 around = bothSides(vec2(imageWidthFactor, 0.0)) + bothSides(vec2(0.0, imageHeightFactor));
  gl_FragColor = vec4(centre.rgb + centre.a * sharpness * (4.0 * centre.rgb - around), 1.0);
})"});
}

// Averages nine taps along one line. With one of the two offsets at zero the line is horizontal or
// vertical, so two passes make a 9 x 9 box.
std::string VykCShaders::quarnBlurFragment() {
  return Join({kVersion, kOneInput, kNeighbours, R"(
void main() {
  vec3 sum = vec3(0.0);
  for (int i = -4; i <= 4; ++i) sum += neighbour(float(i), float(i));
  gl_FragColor = vec4(sum * 0.1111, 1.0);
})"});
}

// Squares the difference between two pictures, scaled by about 50 in all: 0.1 gives 0.5, and
// anything above about 0.14 is cut to 1.
std::string VykCShaders::quarnDifferenceFragment() {
  return Join({kVersion, kOneInput, R"(
uniform sampler2D inputImageTexture2;
void main() {
  vec4 difference = texture2D(inputImageTexture, textureCoordinate) - texture2D(inputImageTexture2, textureCoordinate);
  vec3 scaled = difference.rgb * 7.07;
  gl_FragColor = vec4(min(scaled * scaled, 1.0), 1.0);
})"});
}

// Expects the picture, its local mean and its local variance, in that order. Smoothing fades as
// variance grows, to half at 0.1, and with red as a rough sign of skin: none while the picture's
// red is at most 0.2 or the mean's at most 0.3, full once they reach 0.45 and 0.55.
std::string VykCShaders::quarnSmoothFragment() {
  // The high-pass weights, 0.75 against 4 x 0.125 and 4 x 0.0625, cancel out, so flat areas are
  // not sharpened. Whitening works on the sharpened colour, and its share is capped at 0.8. The
  // picture's alpha passes through.
  return Join({kVersion, kOneInput, kThreeInputs, kNeighbours, kColorFunctions, R"(
uniform float blurStrength;
uniform float sharpenStrength;
uniform float whitenStrength;
uniform float redStrength;
vec3 ring(float x, float y) { return neighbour(x, y) + neighbour(-y, x) + neighbour(-x, -y) + neighbour(y, -x); }
void main() {
  vec4 centre = texture2D(inputImageTexture, textureCoordinate);
  vec3 mean = texture2D(inputImageTexture2, textureCoordinate).rgb;
  float variance = dot(texture2D(inputImageTexture3, textureCoordinate).rgb, vec3(1.0 / 3.0));
  float skin = clamp((min(centre.r, mean.r - 0.1) - 0.2) * 4.0, 0.0, 1.0);
  vec3 soft = mix(centre.rgb, mean, (1.0 - variance / (variance + 0.1)) * skin * blurStrength);
  vec3 highPass = 0.75 * centre.rgb - 0.125 * ring(1.0, 0.0) - 0.0625 * ring(1.0, 1.0);
  vec3 sharpened = clamp(soft + highPass.g + highPass * max(0.0, variance - 0.05) / (variance + 0.1), 0.0, 1.0);
  vec3 sharp = mix(soft, sharpened, sharpenStrength);
  vec3 contrasted = (sharp - 0.5) * (1.0 + whitenStrength * 0.125) + 0.5;
  float degree = 4.0 * value(contrasted) * whitenStrength + 0.00001;
  vec3 white = mix(sharp, brighten(contrasted, degree), min(degree, 0.8));
  gl_FragColor = vec4(mix(white, white * saturation, redStrength * 0.7), centre.a);
})"});
}

}  // namespace mistra::video
