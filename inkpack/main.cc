// inkpack: packs black-and-white RAW bitmaps into a Psion Series 3 PIC file.
#include "dialogue/tool.h"
#include "inkpack/converter.h"

int main(int argc, char** argv) { return psion::RunTool(argc, argv, psion::RunConverter); }
