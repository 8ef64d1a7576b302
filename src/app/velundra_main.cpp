#include <clocale>

#include "core/startup.h"

int main() {
    // Dates and times in the logs follow the user's regional settings.
    std::setlocale(LC_TIME, "");
    velundra::Main();
    return 0;
}
