#include "imaging/row_scaler.h"

#include <utility>

// stb's implementation is compiled here, once, with the library's own
// allocation (malloc); nothing else in the project sees it.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#endif
#include <stb_image_resize.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace psion {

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

  stbir__info info_{};
  std::vector<unsigned char> memory_;  // stb's, laid out as it lays it out
  std::vector<uint8_t> scaled_row_;    // where stb encodes each scaled row
  bool upsampling_ = false;
  int next_ = 0;  // upsampling: the next scaled row; downsampling: the next source row
  bool emptied_ = false;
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
      stbir__decode_and_resample_upsample(&info_, in_first_scanline);
    }
    while (in_last_scanline > info_.ring_buffer_last_scanline) {
      if (SourceRowOf(info_.ring_buffer_last_scanline + 1) > at_hand) return;
      stbir__decode_and_resample_upsample(&info_, info_.ring_buffer_last_scanline + 1);
    }
    stbir__resample_vertical_upsample(&info_, next_);
    owner.Keep(static_cast<size_t>(next_), scaled_row_);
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
    stbir__decode_and_resample_downsample(&info_, next_);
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
