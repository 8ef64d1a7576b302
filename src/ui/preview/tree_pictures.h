#pragma once

#include <QIcon>

namespace velundra::ui {

// The pictures of the preview's asset tree (TreeImages), drawn here: 1 an intro or warning
// without menu, 2 a menu, 3 a locked node, 4 the asset being viewed. A selected picture of 0
// keeps the picture when the node is selected. Index 0 is no picture.
QIcon TreePicture(int picture, int selectedPicture = 0);

}  // namespace velundra::ui
