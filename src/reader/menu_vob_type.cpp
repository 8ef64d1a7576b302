/*
 * Reads a menu VOB's Vob_Type from the DiscVTS model by title set and VOB index.
 */
#include "reader/menu_vob_type.h"

#include "model/model.h"

namespace velundra {

std::string DiscMenuVobType(std::int16_t titleSetIndex, std::int16_t menuVobIndex) {
    return DiscVTS().Item(titleSetIndex).Vob_Id().Item(menuVobIndex).Vob_Type;
}

}  // namespace velundra
