// FN-Lumvane: the program's entry point.
#include "editions/fuji/main/fnform.h"

int main(int argc, char** argv) { return lumvane::fn::RunProgram(argc, argv); }
