#pragma once

namespace velundra {

// Settles the dummy marks of the title set in hand once its highlights are known: a program
// chain the reader flagged as a possible dummy is one when none of its cells plays a VOB id
// with button highlights; then a VOB id is a dummy when every program chain that plays it
// is one (a VOB id no chain plays keeps its mark).
void FalsePgcCheck();

}  // namespace velundra
