#include "imaging/row_scaler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

// stb's implementation is compiled here, once, with the library's own
// allocation (malloc); nothing else in the project sees it.
#include "imaging/stb_resize.h"

namespace psion {
namespace {

// Four floats, each operation on them the IEEE one of each lane on its own
// (SSE2 on x86-64, simd128 or plain floats on wasm, NEON on arm64), and, as
// the file is built, never fused: the same floats stb's scalar code makes.
typedef float Lanes __attribute__((vector_size(16)));
typedef uint8_t Bytes4 __attribute__((vector_size(4)));

Lanes LoadLanes(const float* at) {
  Lanes lanes;
  std::memcpy(&lanes, at, sizeof lanes);
  return lanes;
}

void StoreLanes(float* at, Lanes lanes) { std::memcpy(at, &lanes, sizeof lanes); }

// stbir__decode_scanline for 8-bit linear values, clamped at the edges:
// each byte divided by 255, IEEE's division lane by lane as in stb's loop
// (a multiply by 1/255 would round differently), and the margins copies
// of the first and last pixel, as stbir__edge_wrap reads them.
void DecodeRow(const uint8_t* bytes, std::ptrdiff_t width, std::ptrdiff_t channels,
               std::ptrdiff_t margin, float* decoded) {
  const std::ptrdiff_t count = width * channels;
  float* row = decoded + margin * channels;
  std::ptrdiff_t i = 0;
  for (; i + 4 <= count; i += 4) {
    Bytes4 four;
    std::memcpy(&four, bytes + i, sizeof four);
    StoreLanes(row + i, __builtin_convertvector(four, Lanes) / stbir__max_uint8_as_float);
  }
  for (; i < count; ++i) row[i] = static_cast<float>(bytes[i]) / stbir__max_uint8_as_float;
  for (std::ptrdiff_t x = 1; x <= margin; ++x) {
    std::copy_n(row, channels, row - x * channels);
    std::copy_n(row + count - channels, channels, row + count + (x - 1) * channels);
  }
}

// stbir__resample_horizontal_downsample for 1 and 3 channels, without its
// bookkeeping: each source pixel adds its value times its weights into a
// window of consecutive sums held in registers, 8 floats (8 gray sums) or
// 16 (5 RGB sums and a spare lane), the window moved on only when a pixel
// reaches past it. Every sum takes its products in stb's order, one pixel
// after another, multiplied then added; a lane the pixel does not reach
// adds the pixel times a zero weight, +0 (pixels are 0 to 1). That changes
// no sum: a sum starts at +0 (stb clears its rows), and an IEEE sum is -0
// only when both its terms are, so no running sum is ever -0, and adding
// +0 to any float but -0 gives that float back. The floats are stb's, bit
// for bit.
class Spread {
 public:
  // From stb's contributors and weights in `info`, calculated. Not usable
  // (stb's own loop is then run) when upsampling, for other channel counts,
  // or should a pixel reach past a window.
  explicit Spread(const stbir__info& info);
  bool usable() const { return !steps_.empty(); }

  // stb's horizontal pass of the decoded row `decoded` (its index 0 the
  // first pixel, the margins before and after) into `sums`, output_w *
  // channels floats, all of them written.
  // REQUIRES: usable().
  void Run(const float* decoded, float* sums);

 private:
  struct Step {
    int32_t pixel;   // its first float in the decoded row, margins negative
    int32_t window;  // where a new window starts, in floats; -1: the same one
  };
  static constexpr int kWindow1 = 8;
  static constexpr int kWindow3 = 16;

  void Plan(const stbir__info& info, int window);
  template <std::ptrdiff_t kChannels, std::ptrdiff_t kLaneSets>
  void Sum(const float* decoded);

  int channels_;
  int row_floats_;
  std::vector<Step> steps_;
  std::vector<float> weights_;  // a window of weights for each step
  std::vector<float> sums_;     // the row's sums and a window beyond
};

Spread::Spread(const stbir__info& info)
    : channels_(info.channels), row_floats_(info.output_w * info.channels) {
  if (stbir__use_upsampling(info.horizontal_scale) || (channels_ != 1 && channels_ != 3)) return;
  Plan(info, channels_ == 1 ? kWindow1 : kWindow3);
}

void Spread::Plan(const stbir__info& info, int window) {
  const int pixels = info.input_w + 2 * info.horizontal_filter_pixel_margin;
  const std::ptrdiff_t width = info.horizontal_coefficient_width;
  int first = 0;  // the window's first sum
  for (int x = 0; x < pixels; ++x) {
    const int n0 = info.horizontal_contributors[x].n0;
    const int n1 = info.horizontal_contributors[x].n1;
    if (n1 < n0) continue;  // reaches no sum, as stb's loop does nothing
    if ((n1 - n0 + 1) * channels_ > window) {
      steps_.clear();
      return;
    }
    Step step{(x - info.horizontal_filter_pixel_margin) * channels_, -1};
    if (steps_.empty() || n0 < first || (n1 - first + 1) * channels_ > window) {
      first = n0;
      step.window = first * channels_;
    }
    steps_.push_back(step);
    for (int lane = 0; lane < window; ++lane) {
      const int k = first + lane / channels_;
      const bool reached = k >= n0 && k <= n1;
      weights_.push_back(reached ? info.horizontal_coefficients[width * x + (k - n0)] : 0.0f);
    }
  }
  sums_.assign(static_cast<size_t>(row_floats_) + static_cast<size_t>(window), 0.0f);
}

void Spread::Run(const float* decoded, float* sums) {
  std::fill(sums_.begin(), sums_.end(), 0.0f);
  if (channels_ == 1) {
    Sum<1, kWindow1 / 4>(decoded);
  } else {
    Sum<3, kWindow3 / 4>(decoded);
  }
  std::copy_n(sums_.data(), row_floats_, sums);
}

template <std::ptrdiff_t kChannels, std::ptrdiff_t kLaneSets>
void Spread::Sum(const float* decoded) {
  Lanes window[kLaneSets] = {};
  float* at = sums_.data();
  const float* weights = weights_.data();
  for (const Step& step : steps_) {
    if (step.window >= 0) {
      for (std::ptrdiff_t set = 0; set < kLaneSets; ++set) StoreLanes(at + 4 * set, window[set]);
      at = sums_.data() + step.window;
      for (std::ptrdiff_t set = 0; set < kLaneSets; ++set) window[set] = LoadLanes(at + 4 * set);
    }
    const float* pixel = decoded + step.pixel;
    Lanes values[kLaneSets];
    if constexpr (kChannels == 1) {
      for (Lanes& lanes : values) lanes = Lanes{pixel[0], pixel[0], pixel[0], pixel[0]};
    } else {
      const float r = pixel[0];
      const float g = pixel[1];
      const float b = pixel[2];
      values[0] = Lanes{r, g, b, r};
      values[1] = Lanes{g, b, r, g};
      values[2] = Lanes{b, r, g, b};
      values[3] = values[0];
    }
    for (std::ptrdiff_t set = 0; set < kLaneSets; ++set) {
      window[set] += values[set] * LoadLanes(weights + 4 * set);
    }
    weights += 4 * kLaneSets;
  }
  for (std::ptrdiff_t set = 0; set < kLaneSets; ++set) StoreLanes(at + 4 * set, window[set]);
}

// stbir__resample_horizontal_upsample for 1 and 3 channels: each output
// still sums its own pixels in stb's order, multiplied then added, from +0,
// but gray outputs four at a time in the lanes of one sum, and an RGB
// output's three channels in the lanes of one. Where the four gray outputs
// take fewer pixels than the most of them, their lanes end on pixels times
// zero weights, +0 each, which (as Spread shows) change no sum.
class Gather {
 public:
  // As Spread's; it reads `info`'s tables as it runs, so `info` outlives it.
  explicit Gather(const stbir__info& info);
  bool usable() const { return usable_; }

  // As Spread::Run. REQUIRES: usable().
  void Run(const float* decoded, float* sums) const;

 private:
  struct Taps {  // the next pixel of each of four gray outputs
    int32_t pixel[4];
    float weight[4];
  };
  struct Group {  // four gray outputs (the last, as many as are left)
    int outputs;
    int tap_count;
  };

  void RunGray(const float* decoded, float* sums) const;
  void RunRgb(const float* decoded, float* sums) const;

  const stbir__info& info_;
  bool usable_;
  std::vector<Group> groups_;
  std::vector<Taps> taps_;
};

Gather::Gather(const stbir__info& info)
    : info_(info),
      usable_(stbir__use_upsampling(info.horizontal_scale) &&
              (info.channels == 1 || info.channels == 3)) {
  if (!usable_ || info.channels != 1) return;
  const std::ptrdiff_t width = info.horizontal_coefficient_width;
  for (int first = 0; first < info.output_w; first += 4) {
    Group group{std::min(4, info.output_w - first), 0};
    for (int x = first; x < first + group.outputs; ++x) {
      const stbir__contributors& reach = info.horizontal_contributors[x];
      group.tap_count = std::max(group.tap_count, reach.n1 - reach.n0 + 1);
    }
    for (int tap = 0; tap < group.tap_count; ++tap) {
      Taps taps{{0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f}};
      for (int lane = 0; lane < group.outputs; ++lane) {
        const int x = first + lane;
        const stbir__contributors& reach = info.horizontal_contributors[x];
        if (tap > reach.n1 - reach.n0) continue;
        taps.pixel[lane] = reach.n0 + tap;
        taps.weight[lane] = info.horizontal_coefficients[width * x + tap];
      }
      taps_.push_back(taps);
    }
    groups_.push_back(group);
  }
}

void Gather::Run(const float* decoded, float* sums) const {
  if (info_.channels == 1) {
    RunGray(decoded, sums);
  } else {
    RunRgb(decoded, sums);
  }
}

void Gather::RunGray(const float* decoded, float* sums) const {
  const Taps* taps = taps_.data();
  for (const Group& group : groups_) {
    Lanes sum = {};
    for (const Taps* end = taps + group.tap_count; taps < end; ++taps) {
      const Lanes pixels{decoded[taps->pixel[0]], decoded[taps->pixel[1]], decoded[taps->pixel[2]],
                         decoded[taps->pixel[3]]};
      sum += pixels * LoadLanes(taps->weight);
    }
    float four[4];
    StoreLanes(four, sum);
    sums = std::copy_n(four, group.outputs, sums);
  }
}

void Gather::RunRgb(const float* decoded, float* sums) const {
  const std::ptrdiff_t width = info_.horizontal_coefficient_width;
  for (std::ptrdiff_t x = 0; x < info_.output_w; ++x) {
    const stbir__contributors& reach = info_.horizontal_contributors[x];
    const float* weight = info_.horizontal_coefficients + width * x;
    Lanes sum = {};
    for (std::ptrdiff_t k = reach.n0; k <= reach.n1; ++k, ++weight) {
      const float* pixel = decoded + 3 * k;
      sum += Lanes{pixel[0], pixel[1], pixel[2], 0.0f} * Lanes{*weight, *weight, *weight, *weight};
    }
    float four[4];
    StoreLanes(four, sum);
    sums = std::copy_n(four, 3, sums);
  }
}

}  // namespace

// stb's whole-picture resize (stbir_resize_uint8_generic, Catmull-Rom both
// ways, edges clamped, linear values, no alpha) taken apart: its state is
// set up as stbir__resize_allocated sets it up, and its loop over the rows
// is replayed step by step, each step taken as soon as the source row it
// reads is at hand and put off until then. The same functions on the same
// state in the same order make the same floats, so the same bytes. stb
// reads a source row only as it decodes it into its own floats: it is
// pointed at the row at hand, with no stride, and the rows it reads beyond
// the edges are the first and the last, each at hand when it is wanted.
class RowScaler::Filter {
 public:
  Filter(PictureShape source, PictureShape scaled, int channels);

  // Source row `row` is at hand: every step it allows is taken, and each
  // scaled row made goes to owner.Keep().
  void Feed(int row, const uint8_t* pixels, RowScaler& owner);

 private:
  void SetUp(PictureShape source, PictureShape scaled, int channels);
  void LayOut();
  int SourceRowOf(int n) const { return stbir__edge_wrap(info_.edge_vertical, n, info_.input_h); }
  void Upsample(int at_hand, RowScaler& owner);
  void DropRowsBefore(int first);
  void Downsample(int at_hand, RowScaler& owner);
  void Emit(int first_needed, RowScaler& owner);
  void DecodeAndResample(float* sums);

  stbir__info info_{};
  std::vector<unsigned char> memory_;  // stb's, laid out as it lays it out
  std::vector<uint8_t> scaled_row_;    // where stb encodes each scaled row
  bool upsampling_ = false;
  int next_ = 0;  // upsampling: the next scaled row; downsampling: the next source row
  bool emptied_ = false;
  std::unique_ptr<Spread> spread_;
  std::unique_ptr<Gather> gather_;
};

RowScaler::Filter::Filter(PictureShape source, PictureShape scaled, int channels)
    : scaled_row_(scaled.width * static_cast<size_t>(channels)) {
  SetUp(source, scaled, channels);
  LayOut();
  upsampling_ = stbir__use_height_upsampling(&info_) != 0;
  next_ = upsampling_ ? 0 : -info_.vertical_filter_pixel_margin;
  stbir__calculate_filters(info_.horizontal_contributors, info_.horizontal_coefficients,
                           info_.horizontal_filter, info_.horizontal_scale, info_.horizontal_shift,
                           info_.input_w, info_.output_w);
  stbir__calculate_filters(info_.vertical_contributors, info_.vertical_coefficients,
                           info_.vertical_filter, info_.vertical_scale, info_.vertical_shift,
                           info_.input_h, info_.output_h);
  spread_ = std::make_unique<Spread>(info_);
  gather_ = std::make_unique<Gather>(info_);
}

// As stbir__resize_arbitrary and stbir__resize_allocated set the state for
// stbir_resize_uint8_generic(..., STBIR_ALPHA_CHANNEL_NONE, 0,
// STBIR_EDGE_CLAMP, STBIR_FILTER_CATMULLROM, STBIR_COLORSPACE_LINEAR, ...),
// but for the strides: the input is the row at hand, the output one row.
void RowScaler::Filter::SetUp(PictureShape source, PictureShape scaled, int channels) {
  stbir__info& info = info_;
  stbir__setup(&info, static_cast<int>(source.width), static_cast<int>(source.height),
               static_cast<int>(scaled.width), static_cast<int>(scaled.height), channels);
  stbir__calculate_transform(&info, 0, 0, 1, 1, nullptr);
  stbir__choose_filter(&info, STBIR_FILTER_CATMULLROM, STBIR_FILTER_CATMULLROM);
  memory_.assign(stbir__calculate_memory(&info), 0);
  info.input_data = nullptr;
  info.input_stride_bytes = 0;
  info.output_data = scaled_row_.data();
  info.output_stride_bytes = 0;
  info.alpha_channel = STBIR_ALPHA_CHANNEL_NONE;
  info.flags = STBIR_FLAG_ALPHA_USES_COLORSPACE | STBIR_FLAG_ALPHA_PREMULTIPLIED;
  info.type = STBIR_TYPE_UINT8;
  info.edge_horizontal = info.edge_vertical = STBIR_EDGE_CLAMP;
  info.colorspace = STBIR_COLORSPACE_LINEAR;
  info.horizontal_coefficient_width =
      stbir__get_coefficient_width(info.horizontal_filter, info.horizontal_scale);
  info.vertical_coefficient_width =
      stbir__get_coefficient_width(info.vertical_filter, info.vertical_scale);
  info.horizontal_filter_pixel_width =
      stbir__get_filter_pixel_width(info.horizontal_filter, info.horizontal_scale);
  info.vertical_filter_pixel_width =
      stbir__get_filter_pixel_width(info.vertical_filter, info.vertical_scale);
  info.horizontal_filter_pixel_margin =
      stbir__get_filter_pixel_margin(info.horizontal_filter, info.horizontal_scale);
  info.vertical_filter_pixel_margin =
      stbir__get_filter_pixel_margin(info.vertical_filter, info.vertical_scale);
  info.ring_buffer_length_bytes = info.output_w * info.channels * static_cast<int>(sizeof(float));
  info.decode_buffer_pixels = info.input_w + info.horizontal_filter_pixel_margin * 2;
  info.ring_buffer_begin_index = -1;  // the ring is empty
}

// stb's buffers one after another in its memory, in its order and sizes.
void RowScaler::Filter::LayOut() {
  stbir__info& info = info_;
  unsigned char* next = memory_.data();
  const auto take = [&next](int size) {
    unsigned char* here = next;
    next += size;
    return here;
  };
  info.horizontal_contributors =
      reinterpret_cast<stbir__contributors*>(take(info.horizontal_contributors_size));
  info.horizontal_coefficients = reinterpret_cast<float*>(take(info.horizontal_coefficients_size));
  info.vertical_contributors =
      reinterpret_cast<stbir__contributors*>(take(info.vertical_contributors_size));
  info.vertical_coefficients = reinterpret_cast<float*>(take(info.vertical_coefficients_size));
  info.decode_buffer = reinterpret_cast<float*>(take(info.decode_buffer_size));
  if (stbir__use_height_upsampling(&info)) {
    info.horizontal_buffer = nullptr;
    info.ring_buffer = reinterpret_cast<float*>(take(info.ring_buffer_size));
    info.encode_buffer = reinterpret_cast<float*>(take(info.encode_buffer_size));
  } else {
    info.horizontal_buffer = reinterpret_cast<float*>(take(info.horizontal_buffer_size));
    info.ring_buffer = reinterpret_cast<float*>(take(info.ring_buffer_size));
    info.encode_buffer = nullptr;
  }
}

void RowScaler::Filter::Feed(int row, const uint8_t* pixels, RowScaler& owner) {
  info_.input_data = pixels;
  if (upsampling_) {
    Upsample(row, owner);
  } else {
    Downsample(row, owner);
  }
}

// stbir__buffer_loop_upsample, one scaled row after another, put off where
// a source row it decodes is not yet at hand. Each step it may be left in
// is taken again unchanged when it is come back to.
void RowScaler::Filter::Upsample(int at_hand, RowScaler& owner) {
  const float scale_ratio = info_.vertical_scale;
  const float out_scanlines_radius =
      stbir__filter_info_table[info_.vertical_filter].support(1 / scale_ratio) * scale_ratio;
  for (; next_ < info_.output_h; ++next_) {
    float in_center_of_out = 0;
    int in_first_scanline = 0;
    int in_last_scanline = 0;
    stbir__calculate_sample_range_upsample(next_, out_scanlines_radius, scale_ratio,
                                           info_.vertical_shift, &in_first_scanline,
                                           &in_last_scanline, &in_center_of_out);
    DropRowsBefore(in_first_scanline);
    if (info_.ring_buffer_begin_index < 0) {
      if (SourceRowOf(in_first_scanline) > at_hand) return;
      DecodeAndResample(stbir__add_empty_ring_buffer_entry(&info_, in_first_scanline));
    }
    while (in_last_scanline > info_.ring_buffer_last_scanline) {
      if (SourceRowOf(info_.ring_buffer_last_scanline + 1) > at_hand) return;
      DecodeAndResample(
          stbir__add_empty_ring_buffer_entry(&info_, info_.ring_buffer_last_scanline + 1));
    }
    stbir__resample_vertical_upsample(&info_, next_);
    owner.Keep(static_cast<size_t>(next_), scaled_row_);
  }
}

// stbir__decode_and_resample_upsample and _downsample, past their choice
// of the row `sums` (cleared): the source row at hand decoded, then
// filtered across, by stb's own loops where neither Spread nor Gather
// serves. Neither
// reads the row's number but for the edges above and below, and those rows
// are the row at hand.
void RowScaler::Filter::DecodeAndResample(float* sums) {
  DecodeRow(static_cast<const uint8_t*>(info_.input_data), info_.input_w, info_.channels,
            info_.horizontal_filter_pixel_margin, info_.decode_buffer);
  if (spread_->usable()) {
    spread_->Run(stbir__get_decode_buffer(&info_), sums);
  } else if (gather_->usable()) {
    gather_->Run(stbir__get_decode_buffer(&info_), sums);
  } else if (stbir__use_width_upsampling(&info_)) {
    stbir__resample_horizontal_upsample(&info_, sums);
  } else {
    stbir__resample_horizontal_downsample(&info_, sums);
  }
}

// The upsampling loop's letting go of the rows no longer wanted.
void RowScaler::Filter::DropRowsBefore(int first) {
  if (info_.ring_buffer_begin_index < 0) return;
  while (first > info_.ring_buffer_first_scanline) {
    if (info_.ring_buffer_first_scanline == info_.ring_buffer_last_scanline) {
      info_.ring_buffer_begin_index = -1;
      info_.ring_buffer_first_scanline = 0;
      info_.ring_buffer_last_scanline = 0;
      return;
    }
    ++info_.ring_buffer_first_scanline;
    info_.ring_buffer_begin_index =
        (info_.ring_buffer_begin_index + 1) % info_.ring_buffer_num_entries;
  }
}

// stbir__buffer_loop_downsample, one source row after another (those
// beyond the edges too), put off where that row is not yet at hand.
void RowScaler::Filter::Downsample(int at_hand, RowScaler& owner) {
  const float scale_ratio = info_.vertical_scale;
  const float in_pixels_radius =
      stbir__filter_info_table[info_.vertical_filter].support(scale_ratio) / scale_ratio;
  const int max_y = info_.input_h + info_.vertical_filter_pixel_margin;
  for (; next_ < max_y; ++next_) {
    float out_center_of_in = 0;
    int out_first_scanline = 0;
    int out_last_scanline = 0;
    stbir__calculate_sample_range_downsample(next_, in_pixels_radius, scale_ratio,
                                             info_.vertical_shift, &out_first_scanline,
                                             &out_last_scanline, &out_center_of_in);
    if (out_last_scanline < 0 || out_first_scanline >= info_.output_h) continue;
    if (SourceRowOf(next_) > at_hand) return;
    Emit(out_first_scanline, owner);
    std::fill_n(info_.horizontal_buffer, info_.output_w * info_.channels, 0.0f);
    DecodeAndResample(info_.horizontal_buffer);
    if (info_.ring_buffer_begin_index < 0) {
      stbir__add_empty_ring_buffer_entry(&info_, out_first_scanline);
    }
    while (out_last_scanline > info_.ring_buffer_last_scanline) {
      stbir__add_empty_ring_buffer_entry(&info_, info_.ring_buffer_last_scanline + 1);
    }
    stbir__resample_vertical_downsample(&info_, next_);
  }
  if (!emptied_) Emit(info_.output_h, owner);
  emptied_ = true;
}

// stbir__empty_ring_buffer(info, first_needed) a scaled row at a time,
// each handed on as soon as stb has encoded it.
void RowScaler::Filter::Emit(int first_needed, RowScaler& owner) {
  while (info_.ring_buffer_begin_index >= 0 && first_needed > info_.ring_buffer_first_scanline) {
    const int row = info_.ring_buffer_first_scanline;
    stbir__empty_ring_buffer(&info_, row + 1);
    if (row >= 0 && row < info_.output_h) owner.Keep(static_cast<size_t>(row), scaled_row_);
  }
}

RowScaler::RowScaler(const ScalePlan& plan, int channels)
    : plan_(plan), channels_(static_cast<size_t>(channels)) {}

RowScaler::~RowScaler() = default;
RowScaler::RowScaler(RowScaler&&) noexcept = default;
RowScaler& RowScaler::operator=(RowScaler&&) noexcept = default;

void RowScaler::Begin(PictureShape source) {
  source_ = source;
  if (source.width != plan_.scaled.width || source.height != plan_.scaled.height) {
    filter_ = std::make_unique<Filter>(source, plan_.scaled, static_cast<int>(channels_));
  }
  kept_.reserve(plan_.kept.width * plan_.kept.height * channels_);
}

void RowScaler::Row(std::span<const uint8_t> pixels) {
  const size_t row = rows_given_++;
  if (filter_ == nullptr) {
    Keep(row, pixels);
  } else {
    filter_->Feed(static_cast<int>(row), pixels.data(), *this);
  }
}

std::vector<uint8_t> RowScaler::Take() {
  filter_.reset();
  return std::move(kept_);
}

void RowScaler::Keep(size_t scaled_row, std::span<const uint8_t> pixels) {
  if (scaled_row < plan_.crop_y || scaled_row >= plan_.crop_y + plan_.kept.height) return;
  const auto kept = pixels.subspan(plan_.crop_x * channels_, plan_.kept.width * channels_);
  kept_.insert(kept_.end(), kept.begin(), kept.end());
}

}  // namespace psion
