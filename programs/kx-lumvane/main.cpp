// KX-Lumvane: the program's entry point.
#include "app/runprogram.h"
#include "platform/edition.h"

int main(int argc, char** argv)
{
    lumvane::Edition::setCurrent(lumvane::EditionId::KX);
    return lumvane::RunProgram(argc, argv);
}
