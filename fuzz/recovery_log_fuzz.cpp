// Arbitrary text as a job's recovery log, read for the restart's offers.
#include "fuzz_frame.h"
#include "pipeline/recovery_offers.h"

namespace velundra::fuzz {

void OneInput(Bytes input) {
    for (const RecoveryOffer& offer : RecoveryOffers(AsText(input)).offers) {
        (void)offer.Text();
    }
}

}  // namespace velundra::fuzz
