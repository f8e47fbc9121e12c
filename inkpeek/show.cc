#include "inkpeek/show.h"

#include <chafa.h>

#include <algorithm>
#include <vector>

#include "inkpeek/downscale.h"

namespace psion {
namespace {

// A drawing needs no more pixels than this; with their RGB copy for chafa
// they take 4 MiB.
constexpr size_t kMaxDrawingPixels = size_t{1} << 20;
// Where the terminal does not say, a cell is taken as 10 x 20 pixels.
constexpr int kCellWidth = 10;
constexpr int kCellHeight = 20;
// A drawing is at most this many times as many rows as columns, so that a
// picture of one column and 65535 rows stays on a few screens.
constexpr int kMaxRowsPerColumn = 2;

struct ChafaDeleter {
  void operator()(ChafaCanvasConfig* c) const { chafa_canvas_config_unref(c); }
  void operator()(ChafaCanvas* c) const { chafa_canvas_unref(c); }
  void operator()(ChafaTermInfo* t) const { chafa_term_info_unref(t); }
  void operator()(GString* s) const { g_string_free(s, TRUE); }
  void operator()(gchar** v) const { g_strfreev(v); }
};
template <typename T>
using ChafaPtr = std::unique_ptr<T, ChafaDeleter>;

ChafaPixelMode PixelModeOf(const ChafaTermInfo* info) {
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) {
    return CHAFA_PIXEL_MODE_KITTY;
  }
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)) {
    return CHAFA_PIXEL_MODE_ITERM2;
  }
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS)) return CHAFA_PIXEL_MODE_SIXELS;
  return CHAFA_PIXEL_MODE_SYMBOLS;
}

// The richest colours the terminal's sequences allow; 256 colours where
// they name none, so that the symbols keep their tones.
ChafaCanvasMode CanvasModeOf(const ChafaTermInfo* info) {
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT)) {
    return CHAFA_CANVAS_MODE_TRUECOLOR;
  }
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256)) {
    return CHAFA_CANVAS_MODE_INDEXED_256;
  }
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_16)) {
    return CHAFA_CANVAS_MODE_INDEXED_16;
  }
  return CHAFA_CANVAS_MODE_INDEXED_256;
}

struct Terminal {
  ChafaPtr<ChafaTermInfo> info;
  ChafaPixelMode pixel_mode = CHAFA_PIXEL_MODE_SYMBOLS;
  ChafaCanvasMode canvas_mode = CHAFA_CANVAS_MODE_INDEXED_256;
};

// What the terminal that the environment names can draw. Its sequences are
// completed from chafa's fallback, as chafa itself draws, but the modes come
// from what the terminal has. Without a terminal: symbols in full colour.
Terminal DetectTerminal(bool at_terminal) {
  ChafaTermDb* db = chafa_term_db_get_default();
  Terminal terminal;
  terminal.info.reset(chafa_term_db_get_fallback_info(db));
  if (!at_terminal) {
    terminal.canvas_mode = CHAFA_CANVAS_MODE_TRUECOLOR;
    return terminal;
  }
  const ChafaPtr<gchar*> environment(g_get_environ());
  ChafaPtr<ChafaTermInfo> detected(chafa_term_db_detect(db, environment.get()));
  terminal.pixel_mode = PixelModeOf(detected.get());
  terminal.canvas_mode = CanvasModeOf(detected.get());
  chafa_term_info_supplement(detected.get(), terminal.info.get());
  terminal.info = std::move(detected);
  return terminal;
}

class Drawing : public PictureSink {
 public:
  Drawing(const ShowSettings& settings, std::ostream& out) : settings_(settings), out_(out) {}

  bool Begin(uint16_t width, uint16_t height, bool) override {
    const size_t max_width = static_cast<size_t>(settings_.columns) * CellWidth();
    const ScaledSize to = ScaleToFit(width, height, max_width, kMaxDrawingPixels);
    scaler_.emplace(width, height, to);
    return true;
  }
  bool Row(std::span<const uint8_t> pixels) override {
    scaler_->Row(pixels);
    return true;
  }
  bool End() override;
  std::string error() const override { return error_; }

 private:
  int CellWidth() const { return settings_.cell_width > 0 ? settings_.cell_width : kCellWidth; }
  int CellHeight() const { return settings_.cell_height > 0 ? settings_.cell_height : kCellHeight; }
  ChafaPtr<ChafaCanvasConfig> Configure(const Terminal& terminal) const;

  ShowSettings settings_;
  std::ostream& out_;
  std::optional<Downscaler> scaler_;
  std::string error_;
};

ChafaPtr<ChafaCanvasConfig> Drawing::Configure(const Terminal& terminal) const {
  ChafaPtr<ChafaCanvasConfig> config(chafa_canvas_config_new());
  const ScaledSize size = scaler_->size();
  gint columns = settings_.columns;
  gint rows = settings_.columns * kMaxRowsPerColumn;
  const float font_ratio = static_cast<float>(CellWidth()) / static_cast<float>(CellHeight());
  chafa_calc_canvas_geometry(static_cast<gint>(size.width), static_cast<gint>(size.height),
                             &columns, &rows, font_ratio, TRUE, FALSE);
  chafa_canvas_config_set_geometry(config.get(), columns, rows);
  chafa_canvas_config_set_cell_geometry(config.get(), CellWidth(), CellHeight());
  chafa_canvas_config_set_pixel_mode(config.get(), terminal.pixel_mode);
  chafa_canvas_config_set_canvas_mode(config.get(), terminal.canvas_mode);
  return config;
}

bool Drawing::End() {
  const Terminal terminal = DetectTerminal(settings_.terminal);
  const ChafaPtr<ChafaCanvasConfig> config = Configure(terminal);
  ChafaPtr<ChafaCanvas> canvas(chafa_canvas_new(config.get()));
  const ScaledSize size = scaler_->size();
  std::vector<uint8_t> rgb(size.width * size.height * 3);
  const std::span<const uint8_t> gray = scaler_->pixels();
  for (size_t i = 0; i < gray.size(); ++i) std::fill_n(&rgb[3 * i], 3, gray[i]);
  chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGB8, rgb.data(),
                               static_cast<gint>(size.width), static_cast<gint>(size.height),
                               static_cast<gint>(size.width * 3));
  const ChafaPtr<GString> text(chafa_canvas_print(canvas.get(), terminal.info.get()));
  out_.write(text->str, static_cast<std::streamsize>(text->len));
  out_ << "\n";
  out_.flush();
  if (!out_.good()) error_ = "standard output cannot be written";
  return out_.good();
}

}  // namespace

ShowSettings ShowSettingsFor(const TerminalInfo& terminal, std::optional<int> width) {
  ShowSettings settings;
  settings.terminal = terminal.present;
  settings.cell_width = terminal.cell_width;
  settings.cell_height = terminal.cell_height;
  if (terminal.present) {
    settings.columns = std::min(width.value_or(terminal.columns), terminal.columns);
  } else {
    settings.columns = width.value_or(80);
  }
  return settings;
}

std::unique_ptr<PictureSink> MakeDrawing(const ShowSettings& settings, std::ostream& out) {
  return std::make_unique<Drawing>(settings, out);
}

}  // namespace psion
