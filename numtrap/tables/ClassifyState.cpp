// Results of the latest classification, in one place.
#include "numtrap/tables/Classify.h"

bool IsNwk = false;
std::uint8_t CityIndex = 0;
bool IsLocal = false;

void ResetClassify() {
  IsNwk = false;
  CityIndex = 0;
  IsLocal = false;
}
