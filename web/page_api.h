// The page's C interface to the project's C++, called from JavaScript.
// Every buffer lies in the module's memory: the page allocates it with
// malloc and frees it. A picture's `planes` are its black plane followed by
// its gray plane, each a byte per pixel (0 marks a pixel of the plane): the
// joined file that inkpack takes.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// The numbers that the page keeps to and shows, so that it states no rule
// of its own: the thresholds that tonesift accepts (the upper one from
// psion_min_lower() + 1), the palmtop's screen in pixels, and the largest
// bitmap of a PIC file, in rows or columns and in packed bytes.
int psion_min_lower(void);
int psion_max_lower(void);
int psion_max_upper(void);
int psion_screen_width(void);
int psion_screen_height(void);
int psion_max_bitmap_side(void);
int psion_max_bitmap_bytes(void);

// Writes the gray value of each of `count` RGBA pixels to `gray`, laid
// over the `background` colour, with the `key` colour transparent too, as
// inkroad's --background and --key lay them: each colour as they take it
// (#RRGGBB, #RGB or a name; UTF-8, ended by a 0 byte), "" for white and for
// no key. Returns 0, or 1 when the background is no colour, 2 when the key
// is none (and writes nothing).
int psion_gray(const uint8_t* rgba, size_t count, const char* background, const char* key,
               uint8_t* gray);

// The colour road's counterpart of psion_gray(): writes the red, green and
// blue of each of `count` RGBA pixels to `rgb` (3 * count bytes), laid over
// `background` with `key` transparent by the same rule, so that inkroad's
// colour road and the page start from the same colours. Returns as
// psion_gray() does.
int psion_colour(const uint8_t* rgba, size_t count, const char* background, const char* key,
                 uint8_t* rgb);

// ---- The machines ----------------------------------------------------------
// Machines count from 0 in the order of inkroad's --for list.

int psion_machine_count(void);
// The machine a picture is made for when none is chosen (inkroad's default).
int psion_default_machine(void);
// 1 when the machine reads MBM files (the Series 5 family), 0 for PIC files:
// thresholds mean nothing for an MBM, and its name is the picture's own.
int psion_machine_makes_mbm(int machine);
// 1 when the machine shows colour (the Series 7 and netBook): its pictures
// take the colour road, psion_colour(), psion_scale_colour() and
// psion_make_colour_file(), as inkroad's do; 0 for gray.
int psion_machine_shows_colour(int machine);
// 1 when the machine's MBM is of grays, which --grays chooses (16 or 4):
// the Series 5 family but for the colour machines.
int psion_machine_takes_grays(int machine);
// Writes the machine's name as --for takes it ("series5"), or with
// `described` 1 its title, screen and what it shows ("Series 5: 640 × 240,
// 16 grays"), ended by a 0 byte; returns its length, or 0 when it needs
// more than `capacity` bytes.
size_t psion_machine_text(int machine, int described, char* out, size_t capacity);

// 0 when tonesift accepts the thresholds, 1 when the lower one is out of
// range, 2 when the upper one is.
int psion_check_thresholds(int lower, int upper);

// Dithers the width * height pixels of `pixels` to the three tones in place.
// REQUIRES: psion_check_thresholds(lower, upper) == 0.
void psion_dither(uint8_t* pixels, size_t width, size_t height, int lower, int upper);

// The size of a width x height picture scaled by `mode` (0 fit inside the
// machine's screen, 1 fill it, 2 keep the picture's own size) as inkroad
// plans it, written to size[0] (width) and size[1] (height).
void psion_scaled_size(size_t width, size_t height, int mode, int machine, size_t* size);

// Scales the width * height pixels of `gray` by `mode` into `out`, which
// holds the psion_scaled_size() of them, with inkroad's one filter.
void psion_scale_gray(const uint8_t* gray, size_t width, size_t height, int mode, int machine,
                      uint8_t* out);

// The same for the width * height colour pixels of `rgb` (red, green,
// blue), each channel as the gray one is; `out` holds 3 bytes for each of
// the psion_scaled_size() pixels.
void psion_scale_colour(const uint8_t* rgb, size_t width, size_t height, int mode, int machine,
                        uint8_t* out);

// Slices `count` gray pixels into `planes` (2 * count bytes).
// REQUIRES: psion_check_thresholds(lower, upper) == 0.
void psion_slice(const uint8_t* gray, size_t count, int lower, int upper, uint8_t* planes);

// Paints the three tones of the `count` pixels of `planes` into `rgba`.
void psion_paint_planes(const uint8_t* planes, size_t count, uint8_t* rgba);

// 0 when a PIC file can hold the two planes of a width x height picture,
// else the limit it breaks: 2 too wide, 3 too high, 4 too large a bitmap.
int psion_check_two_planes(size_t width, size_t height);

// Bytes of the PIC file of the two planes of a width x height picture.
size_t psion_two_plane_pic_bytes(size_t width, size_t height);

// Writes the PIC file of `planes`, black bitmap first, to `out`.
// REQUIRES: psion_check_two_planes(width, height) == 0, and `out` holds
// psion_two_plane_pic_bytes(width, height) bytes.
void psion_write_two_plane_pic(const uint8_t* planes, size_t width, size_t height, uint8_t* out);

// 0 when the machine's file can hold a width x height picture, else the
// limit it breaks: for a PIC as psion_check_two_planes() says (2, 3, 4), for
// an MBM 5, a side of more than 65535 pixels.
int psion_check_file(size_t width, size_t height, int machine);

// Writes how much of each of `count` RGBA pixels shows, 0 nothing to 255
// all, to `coverage`, the `key` colour (as psion_gray() takes it, "" for
// none) clear: what inkroad's --mask cuts its masks from. Returns 0, or 2
// when the key is no colour (and writes nothing).
int psion_coverage(const uint8_t* rgba, size_t count, const char* key, uint8_t* coverage);

// The file that inkroad --for makes of a gray picture, in the module's
// memory, or why it cannot be made.
typedef struct PsionMade PsionMade;

// Makes the machine's file of the width * height pixels of `gray` (already
// scaled), dithered first when `dither` is 1, sliced at the thresholds for
// a PIC, at `grays` (4 or 16, as --grays) on a machine that takes them;
// with a tile_width and tile_height other than 0 cut into frames of that
// size first, as --tiles does, one file of all of them. For an MBM with a
// `coverage` (psion_coverage() of the picture, scaled as `gray` is; null
// for none) each bitmap is followed by its mask, as --mask makes it. The
// pixels are copied. Free the result with psion_made_free.
// REQUIRES: psion_check_file(width, height, machine) == 0; for a PIC,
// psion_check_thresholds(lower, upper) == 0; `coverage` null or of width *
// height pixels.
PsionMade* psion_make_file(const uint8_t* gray, size_t width, size_t height, int machine, int lower,
                           int upper, int dither, size_t tile_width, size_t tile_height, int grays,
                           const uint8_t* coverage);

// The same for the width * height colour pixels of `rgb` (already
// scaled) on a machine that shows colour: quantised to its 256-colour
// palette, dithered there first when `dither` is 1, cut into frames and
// with masks of `coverage` as psion_make_file() makes them.
// REQUIRES: psion_machine_shows_colour(machine) == 1;
// psion_check_file(width, height, machine) == 0; `coverage` null or of
// width * height pixels.
PsionMade* psion_make_colour_file(const uint8_t* rgb, size_t width, size_t height, int machine,
                                  int dither, size_t tile_width, size_t tile_height,
                                  const uint8_t* coverage);

// Makes the file of the application icon of the upright, unscaled width *
// height pixels of `gray`, as --icon (`both` 0) or --icon-both (1) does:
// fitted to each square (filled when `fill` is 1) and set in its middle on
// the `background` colour (as psion_gray() takes it). For the Series 5
// family an MBM of 24, 32 and 48 pixels square at `grays`, each with its
// mask of `coverage` (as psion_make_file() takes it, unscaled; null for a
// picture that shows whole); `both` means nothing there.
// REQUIRES: for a PIC, psion_check_thresholds(lower, upper) == 0.
PsionMade* psion_make_icon(const uint8_t* gray, size_t width, size_t height, int machine, int lower,
                           int upper, int dither, int fill, int both, const char* background,
                           int grays, const uint8_t* coverage);

// The same for the upright, unscaled width * height colour pixels of `rgb`
// on a machine that shows colour: the MBM of 24, 32 and 48 pixels square in
// its palette's colours, set on the `background` colour, each with its mask.
// REQUIRES: psion_machine_shows_colour(machine) == 1.
PsionMade* psion_make_colour_icon(const uint8_t* rgb, size_t width, size_t height, int machine,
                                  int dither, int fill, const char* background,
                                  const uint8_t* coverage);

void psion_made_free(PsionMade* made);
// The file's bytes, none when it could not be made; valid until it is freed.
const uint8_t* psion_made_bytes(const PsionMade* made);
size_t psion_made_size(const PsionMade* made);
// Its pictures (the frames, the icon's squares) and the bitmaps of each
// but an icon's 24 x 24, which has one: 1 or 2 for a PIC; for an MBM 1, or
// 2 with masks (each bitmap, then its mask).
size_t psion_made_pictures(const PsionMade* made);
int psion_made_planes(const PsionMade* made);
// Why no file was made, or what of the picture no frame took, in words
// after the picture's name, as inkroad says it; "" for neither. Ended by a
// 0 byte; valid until it is freed.
const char* psion_made_words(const PsionMade* made);

// Writes the name of the machine's file for the picture named `name` (UTF-8,
// ended by a 0 byte) to `out`, ended by a 0 byte, as inkroad names it: a
// PIC as psion_pic_name(), an MBM the picture's own name cut before its
// last "." with ".mbm". Returns its length, or 0 when it needs more than
// `capacity` bytes.
size_t psion_file_name(const char* name, int machine, char* out, size_t capacity);

// Writes the PIC file's name for the picture named `name` (UTF-8, ended by
// a 0 byte) to `out`, ended by a 0 byte, as the tools name their outputs:
// the name cut before its first ".", upper-cased, with ".PIC". Returns the
// name's length, or 0 when it needs more than `capacity` bytes.
size_t psion_pic_name(const char* name, char* out, size_t capacity);

// Writes to `out`, ended by a 0 byte, the warning for a PIC file named
// `pic` (UTF-8, ended by a 0 byte) that the palmtop cannot take, with a
// name that it takes, as inkroad warns. Returns the warning's length: 0
// when the palmtop takes the name, or when the warning needs more than
// `capacity` bytes (the name's bytes + 160 are always enough).
size_t psion_pic_name_warning(const char* pic, char* out, size_t capacity);

// ---- A picture before the browser decodes it -----------------------------

// 1 when nothing in the structure of the `size` bytes of a picture shows
// damage (see web/picture_structure.h); else 0, with the damage in words
// written to `why`, cut to `capacity` bytes with its ending 0 byte.
// REQUIRES: capacity >= 1.
int psion_check_picture(const uint8_t* bytes, size_t size, char* why, size_t capacity);

// 1 when the `size` bytes begin as a PIC file does, else 0; the page hands
// such a file dropped on it to the reader.
int psion_is_pic(const uint8_t* bytes, size_t size);

// ---- Reading a PIC file ---------------------------------------------------

// A PIC file read as inkpeek reads it; see web/pic_reading.h.
typedef struct PsionReading PsionReading;

// Reads the `size` bytes of the file `name`, pairing its bitmaps by `mode`:
// 0 auto, 1 none, 2 all. The bytes are copied. Free the result with
// psion_reading_free.
PsionReading* psion_read_pic(const char* name, const uint8_t* bytes, size_t size, int mode);
void psion_reading_free(PsionReading* reading);

// 1 for a PIC file, 0 for any other.
int psion_reading_is_pic(const PsionReading* reading);
// The listing, ended by a 0 byte; valid until the reading is freed.
const char* psion_reading_listing(const PsionReading* reading);
// The faults and notes, and why a pairing was refused, in order.
size_t psion_reading_message_count(const PsionReading* reading);
const char* psion_reading_message(const PsionReading* reading, size_t index);
// 1 for a fault, 0 for a note.
int psion_reading_message_is_fault(const PsionReading* reading, size_t index);

// The pictures, as the listing numbers them from 1; indices count from 0.
size_t psion_reading_picture_count(const PsionReading* reading);
int psion_reading_picture_width(const PsionReading* reading, size_t picture);
int psion_reading_picture_height(const PsionReading* reading, size_t picture);
// 1 when all its data lies in the file, so it can be drawn.
int psion_reading_picture_drawable(const PsionReading* reading, size_t picture);
// Writes the name of the picture's PNG file to `out`, ended by a 0 byte:
// the PIC file's name cut before its first ".", upper-cased, with ".PNG";
// numbered "-1", "-2"... before ".PNG" when the file holds several
// pictures. Returns its length, or 0 when it needs more than `capacity` bytes.
size_t psion_reading_picture_name(const PsionReading* reading, size_t picture, char* out,
                                  size_t capacity);
// Writes the RGBA pixels of a drawable picture to `rgba`: black, the
// gray tone or white, opaque.
// REQUIRES: psion_reading_picture_drawable(); `rgba` holds 4 * width * height bytes.
void psion_reading_draw(PsionReading* reading, size_t picture, uint8_t* rgba);

}  // extern "C"
