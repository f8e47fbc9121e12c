// A picture library of none of its functions but libpng's version, which
// says 1.2 (libpng16.so.16, libjpeg.so.62, libgif.so.7, libwebp.so.7 are
// each a copy), first on LD_LIBRARY_PATH, for inkroad to find where the
// real one is not installed.
extern "C" unsigned png_access_version_number() { return 10237; }
