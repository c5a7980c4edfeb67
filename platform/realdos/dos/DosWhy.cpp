// DOS programs say what their messages say, nothing more.
#include "platform/dos/DosWhy.h"

void DosSayWhy(std::string_view) {}
void DosSayWhy(std::string_view, std::string_view) {}
