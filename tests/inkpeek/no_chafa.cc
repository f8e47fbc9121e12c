// A libchafa.so.0 of no functions, first on LD_LIBRARY_PATH, for inkpeek
// to find where libchafa is not installed: it can draw nothing with it.
extern "C" int psion_no_chafa() { return 0; }
