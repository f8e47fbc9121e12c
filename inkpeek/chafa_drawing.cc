// MakeDrawing where libchafa is there, opened at the first drawing
// (codecs/posix_library.h); where it is not installed, the half blocks
// that Windows draws, and a warning.
#include <chafa.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "codecs/posix_library.h"
#include "inkpeek/canvas_fit.h"
#include "inkpeek/downscale.h"
#include "inkpeek/half_block_drawing.h"
#include "inkpeek/show.h"
#include "inkpeek/terminal_kind.h"

namespace psion {
namespace {

// libchafa holds 8 x 8 pixels of 4 bytes for each symbol cell, as does
// the picture handed to it, and more for the cell and its text: some 600
// bytes a cell in all. 12288 cells (a terminal of 200 x 60 has 12000)
// keep a drawing near 7 MiB, the whole run under 16 MiB.
constexpr size_t kMostCells = 12288;
// In pixel graphics the canvas and the picture handed to it hold 4 bytes
// a pixel each, and the text that carries them 5.4 more.
constexpr size_t kMostCanvasPixels = size_t{1} << 19;
constexpr int kSymbolPixels = 8;
// Where the terminal does not say, a cell is taken as 10 x 20 pixels.
constexpr int kCellWidth = 10;
constexpr int kCellHeight = 20;

// libchafa's calls used here, and glib's that free what it gives and
// read the environment (glib comes with libchafa).
struct Chafa {
  decltype(&chafa_term_info_new) term_info_new = nullptr;
  decltype(&chafa_term_info_unref) term_info_unref = nullptr;
  decltype(&chafa_term_info_have_seq) term_info_have_seq = nullptr;
  decltype(&chafa_term_info_set_seq) term_info_set_seq = nullptr;
  decltype(&chafa_term_info_supplement) term_info_supplement = nullptr;
  decltype(&chafa_term_db_get_default) term_db_get_default = nullptr;
  decltype(&chafa_term_db_get_fallback_info) term_db_get_fallback_info = nullptr;
  decltype(&chafa_term_db_detect) term_db_detect = nullptr;
  decltype(&chafa_canvas_config_new) canvas_config_new = nullptr;
  decltype(&chafa_canvas_config_unref) canvas_config_unref = nullptr;
  decltype(&chafa_canvas_config_set_geometry) canvas_config_set_geometry = nullptr;
  decltype(&chafa_canvas_config_set_cell_geometry) canvas_config_set_cell_geometry = nullptr;
  decltype(&chafa_canvas_config_set_pixel_mode) canvas_config_set_pixel_mode = nullptr;
  decltype(&chafa_canvas_config_set_canvas_mode) canvas_config_set_canvas_mode = nullptr;
  decltype(&chafa_canvas_config_set_symbol_map) canvas_config_set_symbol_map = nullptr;
  decltype(&chafa_canvas_config_set_fg_color) canvas_config_set_fg_color = nullptr;
  decltype(&chafa_canvas_config_set_bg_color) canvas_config_set_bg_color = nullptr;
  decltype(&chafa_canvas_config_set_dither_mode) canvas_config_set_dither_mode = nullptr;
  decltype(&chafa_symbol_map_new) symbol_map_new = nullptr;
  decltype(&chafa_symbol_map_unref) symbol_map_unref = nullptr;
  decltype(&chafa_symbol_map_add_by_tags) symbol_map_add_by_tags = nullptr;
  decltype(&chafa_canvas_new) canvas_new = nullptr;
  decltype(&chafa_canvas_unref) canvas_unref = nullptr;
  decltype(&chafa_canvas_draw_all_pixels) canvas_draw_all_pixels = nullptr;
  decltype(&chafa_canvas_print) canvas_print = nullptr;
  decltype(&g_string_free) string_free = nullptr;
  decltype(&g_strfreev) strfreev = nullptr;
  decltype(&g_get_environ) get_environ = nullptr;
};

bool FindAll(void* library, Chafa& chafa) {
  return FindFunction(library, "chafa_term_info_new", chafa.term_info_new) &&
         FindFunction(library, "chafa_term_info_unref", chafa.term_info_unref) &&
         FindFunction(library, "chafa_term_info_have_seq", chafa.term_info_have_seq) &&
         FindFunction(library, "chafa_term_info_set_seq", chafa.term_info_set_seq) &&
         FindFunction(library, "chafa_term_info_supplement", chafa.term_info_supplement) &&
         FindFunction(library, "chafa_term_db_get_default", chafa.term_db_get_default) &&
         FindFunction(library, "chafa_term_db_get_fallback_info",
                      chafa.term_db_get_fallback_info) &&
         FindFunction(library, "chafa_term_db_detect", chafa.term_db_detect) &&
         FindFunction(library, "chafa_canvas_config_new", chafa.canvas_config_new) &&
         FindFunction(library, "chafa_canvas_config_unref", chafa.canvas_config_unref) &&
         FindFunction(library, "chafa_canvas_config_set_geometry",
                      chafa.canvas_config_set_geometry) &&
         FindFunction(library, "chafa_canvas_config_set_cell_geometry",
                      chafa.canvas_config_set_cell_geometry) &&
         FindFunction(library, "chafa_canvas_config_set_pixel_mode",
                      chafa.canvas_config_set_pixel_mode) &&
         FindFunction(library, "chafa_canvas_config_set_canvas_mode",
                      chafa.canvas_config_set_canvas_mode) &&
         FindFunction(library, "chafa_canvas_config_set_symbol_map",
                      chafa.canvas_config_set_symbol_map) &&
         FindFunction(library, "chafa_canvas_config_set_fg_color",
                      chafa.canvas_config_set_fg_color) &&
         FindFunction(library, "chafa_canvas_config_set_bg_color",
                      chafa.canvas_config_set_bg_color) &&
         FindFunction(library, "chafa_canvas_config_set_dither_mode",
                      chafa.canvas_config_set_dither_mode) &&
         FindFunction(library, "chafa_symbol_map_new", chafa.symbol_map_new) &&
         FindFunction(library, "chafa_symbol_map_unref", chafa.symbol_map_unref) &&
         FindFunction(library, "chafa_symbol_map_add_by_tags", chafa.symbol_map_add_by_tags) &&
         FindFunction(library, "chafa_canvas_new", chafa.canvas_new) &&
         FindFunction(library, "chafa_canvas_unref", chafa.canvas_unref) &&
         FindFunction(library, "chafa_canvas_draw_all_pixels", chafa.canvas_draw_all_pixels) &&
         FindFunction(library, "chafa_canvas_print", chafa.canvas_print) &&
         FindFunction(library, "g_string_free", chafa.string_free) &&
         FindFunction(library, "g_strfreev", chafa.strfreev) &&
         FindFunction(library, "g_get_environ", chafa.get_environ);
}

// Opened at the first drawing: libchafa brings glib and pcre2, which every
// other run of inkpeek would load for nothing at its start.
const Chafa* OpenChafa() { return OpenOnce<Chafa, FindAll>("libchafa.so.0"); }

// The table, once a drawing has found it.
const Chafa& Calls() { return *OpenChafa(); }

struct ChafaDeleter {
  void operator()(ChafaCanvasConfig* c) const { Calls().canvas_config_unref(c); }
  void operator()(ChafaCanvas* c) const { Calls().canvas_unref(c); }
  void operator()(ChafaSymbolMap* m) const { Calls().symbol_map_unref(m); }
  void operator()(ChafaTermInfo* t) const { Calls().term_info_unref(t); }
  void operator()(GString* s) const { Calls().string_free(s, TRUE); }
  void operator()(gchar** v) const { Calls().strfreev(v); }
};
template <typename T>
using ChafaPtr = std::unique_ptr<T, ChafaDeleter>;

ChafaPixelMode PixelModeOf(const ChafaTermInfo* info) {
  if (Calls().term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) {
    return CHAFA_PIXEL_MODE_KITTY;
  }
  if (Calls().term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)) {
    return CHAFA_PIXEL_MODE_ITERM2;
  }
  if (Calls().term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS)) return CHAFA_PIXEL_MODE_SIXELS;
  return CHAFA_PIXEL_MODE_SYMBOLS;
}

// The richest colours the terminal's sequences allow.
ChafaCanvasMode CanvasModeOf(const ChafaTermInfo* info) {
  if (Calls().term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT)) {
    return CHAFA_CANVAS_MODE_TRUECOLOR;
  }
  if (Calls().term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256)) {
    return CHAFA_CANVAS_MODE_INDEXED_256;
  }
  if (Calls().term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_16)) {
    return CHAFA_CANVAS_MODE_INDEXED_16;
  }
  return CHAFA_CANVAS_MODE_FGBG;
}

struct Terminal {
  ChafaPtr<ChafaTermInfo> info;
  ChafaPixelMode pixel_mode = CHAFA_PIXEL_MODE_SYMBOLS;
  ChafaCanvasMode canvas_mode = CHAFA_CANVAS_MODE_TRUECOLOR;
  // ASCII characters that stand for the black, in the terminal's own
  // colours: a terminal without colours may well have no Unicode either.
  bool ascii = false;
};

// A terminal without colours: the sequences that libchafa may use are
// only those in `info`, here none or inverse video alone.
Terminal Monochrome(bool inverse) {
  Terminal terminal;
  terminal.info.reset(Calls().term_info_new());
  if (inverse) {
    Calls().term_info_set_seq(terminal.info.get(), CHAFA_TERM_SEQ_INVERT_COLORS, "\x1b[7m",
                              nullptr);
    Calls().term_info_set_seq(terminal.info.get(), CHAFA_TERM_SEQ_RESET_ATTRIBUTES, "\x1b[0m",
                              nullptr);
  }
  terminal.canvas_mode = inverse ? CHAFA_CANVAS_MODE_FGBG_BGFG : CHAFA_CANVAS_MODE_FGBG;
  terminal.ascii = true;
  return terminal;
}

// What the terminal that the environment names can draw. libchafa takes
// any terminal it does not know, "dumb" and none at all among them, for
// one of 256 colours: those are told apart first. Otherwise the sequences
// are completed from chafa's fallback, as chafa itself draws, but the modes
// come from what the terminal has. Without a terminal: symbols in full
// colour.
Terminal DetectTerminal(bool at_terminal) {
  ChafaTermDb* db = Calls().term_db_get_default();
  Terminal terminal;
  terminal.info.reset(Calls().term_db_get_fallback_info(db));
  if (!at_terminal) return terminal;
  const TerminalKind kind = TerminalKindOf(std::getenv("TERM"));
  if (kind != TerminalKind::kDetected) return Monochrome(kind == TerminalKind::kInverse);
  const ChafaPtr<gchar*> environment(Calls().get_environ());
  ChafaPtr<ChafaTermInfo> detected(Calls().term_db_detect(db, environment.get()));
  terminal.pixel_mode = PixelModeOf(detected.get());
  terminal.canvas_mode = CanvasModeOf(detected.get());
  Calls().term_info_supplement(detected.get(), terminal.info.get());
  terminal.info = std::move(detected);
  return terminal;
}

class ChafaDrawing : public Drawing {
 public:
  ChafaDrawing(const ShowSettings& settings, std::ostream& out) : settings_(settings), out_(out) {}

  bool Begin(uint16_t width, uint16_t height, bool) override;
  bool Row(std::span<const uint8_t> pixels) override {
    scaler_->Row(pixels);
    return true;
  }
  bool End() override;
  std::string error() const override { return error_; }
  CanvasSize Cells() const override { return canvas_; }
  bool InCells() const override { return !InPixels(); }

 private:
  int CellWidth() const { return settings_.cell_width > 0 ? settings_.cell_width : kCellWidth; }
  int CellHeight() const { return settings_.cell_height > 0 ? settings_.cell_height : kCellHeight; }
  bool InPixels() const { return terminal_.pixel_mode != CHAFA_PIXEL_MODE_SYMBOLS; }
  CanvasRoom Room() const;
  ChafaPtr<ChafaCanvasConfig> Configure() const;

  ShowSettings settings_;
  std::ostream& out_;
  Terminal terminal_;
  CanvasSize canvas_;
  std::optional<Downscaler> scaler_;
  std::string error_;
};

// Symbols show a picture at its own size with one pixel a column, and as
// many a row as a cell is taller than wide; pixel graphics a pixel a pixel.
CanvasRoom ChafaDrawing::Room() const {
  CanvasRoom room;
  room.columns = settings_.columns;
  room.rows = settings_.rows;
  const auto cell_width = static_cast<double>(CellWidth());
  const auto cell_height = static_cast<double>(CellHeight());
  if (InPixels()) {
    room.cells =
        std::max<size_t>(1, kMostCanvasPixels / static_cast<size_t>(CellWidth() * CellHeight()));
    room.cell_width = cell_width;
    room.cell_height = cell_height;
  } else {
    room.cells = kMostCells;
    room.cell_width = 1.0;
    room.cell_height = cell_height / cell_width;
  }
  return room;
}

bool ChafaDrawing::Begin(uint16_t width, uint16_t height, bool) {
  terminal_ = DetectTerminal(settings_.terminal);
  canvas_ = FitCanvas(width, height, Room());
  // No more pixels than the canvas shows, which libchafa takes whole.
  const size_t across = static_cast<size_t>(canvas_.columns) *
                        static_cast<size_t>(InPixels() ? CellWidth() : kSymbolPixels);
  const size_t down = static_cast<size_t>(canvas_.rows) *
                      static_cast<size_t>(InPixels() ? CellHeight() : kSymbolPixels);
  scaler_.emplace(width, height,
                  ScaledSize{std::min<size_t>(width, across), std::min<size_t>(height, down)});
  return true;
}

ChafaPtr<ChafaCanvasConfig> ChafaDrawing::Configure() const {
  ChafaPtr<ChafaCanvasConfig> config(Calls().canvas_config_new());
  Calls().canvas_config_set_geometry(config.get(), canvas_.columns, canvas_.rows);
  Calls().canvas_config_set_cell_geometry(config.get(), CellWidth(), CellHeight());
  Calls().canvas_config_set_pixel_mode(config.get(), terminal_.pixel_mode);
  Calls().canvas_config_set_canvas_mode(config.get(), terminal_.canvas_mode);
  // Block elements fill their part of the cell exactly in every font,
  // where lines and borders would draw a picture's pixels thin.
  const ChafaPtr<ChafaSymbolMap> symbols(Calls().symbol_map_new());
  Calls().symbol_map_add_by_tags(
      symbols.get(), terminal_.ascii ? CHAFA_SYMBOL_TAG_ASCII
                                     : static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK |
                                                                    CHAFA_SYMBOL_TAG_SOLID |
                                                                    CHAFA_SYMBOL_TAG_SPACE));
  Calls().canvas_config_set_symbol_map(config.get(), symbols.get());
  if (terminal_.ascii) {
    // The characters are the black on white paper; gray is dithered, as
    // two tones can show it.
    Calls().canvas_config_set_fg_color(config.get(), 0x000000);
    Calls().canvas_config_set_bg_color(config.get(), 0xFFFFFF);
    Calls().canvas_config_set_dither_mode(config.get(), CHAFA_DITHER_MODE_ORDERED);
  }
  return config;
}

bool ChafaDrawing::End() {
  const ScaledSize size = scaler_->size();
  // RGBA: libchafa 1.12 reads rows of RGB whose length is not a multiple of
  // 4 bytes askew.
  std::vector<uint8_t> rgba(size.width * size.height * 4, 0xFF);
  const std::span<const uint8_t> gray = scaler_->pixels();
  for (size_t i = 0; i < gray.size(); ++i) std::fill_n(&rgba[4 * i], 3, gray[i]);
  scaler_.reset();
  const ChafaPtr<ChafaCanvasConfig> config = Configure();
  const ChafaPtr<ChafaCanvas> canvas(Calls().canvas_new(config.get()));
  Calls().canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(),
                                 static_cast<gint>(size.width), static_cast<gint>(size.height),
                                 static_cast<gint>(size.width * 4));
  rgba = {};
  const ChafaPtr<GString> text(Calls().canvas_print(canvas.get(), terminal_.info.get()));
  out_.write(text->str, static_cast<std::streamsize>(text->len));
  out_ << "\n";
  out_.flush();
  if (!out_.good()) error_ = "standard output cannot be written";
  return out_.good();
}

}  // namespace

std::unique_ptr<Drawing> MakeDrawing(const ShowSettings& settings, std::ostream& out) {
  if (OpenChafa() == nullptr) {
    return MakeHalfBlockDrawing(HalfBlockRoom(settings.columns, settings.rows), out);
  }
  return std::make_unique<ChafaDrawing>(settings, out);
}

std::string DrawingFallback() {
  if (OpenChafa() != nullptr) return "";
  return "libchafa is not installed (Debian's libchafa0): drawn in half blocks, in 24-bit colour";
}

}  // namespace psion
