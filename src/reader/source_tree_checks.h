#pragma once

#include <string>

namespace velundra {

// Keeps the source tree a sensible selection after the user toggled the node with this key
// (its mark already shows the new state): the root and the menu VOB nodes open and close
// with their mark, a menu VOB with a single language takes it along, and the children of
// one node behave as radio buttons.
void SetNodes(const std::string& key);

// Clears the marks of every child of the node.
void Children(const std::string& key);

// The source tree's check event: the window calls it after each check-box toggle by the
// user, never for marks the program sets.
void TreeView1_NodeCheck(const std::string& key);

}  // namespace velundra
