// MD-Lumvane: the program's entry point.
#include "editions/mass-storage/main/mdprogram.h"

int main(int argc, char** argv) { return lumvane::md::RunProgram(argc, argv); }
