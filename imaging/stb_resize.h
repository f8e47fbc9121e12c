// stb's resize (Debian's libstb-dev) with its implementation, compiled
// static in the one file that includes this: the row scaler's, and the
// reference copies of the tests and the bench. A file that counts stb's
// memory defines STBIR_MALLOC and STBIR_FREE before it. Only the linear
// colourspace may be asked of it (see below).
#pragma once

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
// stb's one call into the maths library, pow, lies in its sRGB
// conversions; the road filters the encoded values as they are (linear, as
// row_scaler.cc asks), so they are never reached. Kept out, the tools need
// not load libm at all, a tenth of inkroad's start.
#include <math.h>
#include <stdlib.h>
static inline double StbSrgbPowNeverCalled(double, double) { abort(); }
#define pow(base, exponent) StbSrgbPowNeverCalled(base, exponent)
#include <stb_image_resize.h>
#undef pow
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
