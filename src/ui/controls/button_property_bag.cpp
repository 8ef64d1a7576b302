#include "ui/controls/button_property_bag.h"

namespace velundra::ui {

QVariant ButtonPropertyBag::Read(const QString& key, const QVariant& fallback) const {
    const auto found = values_.find(key);
    return found == values_.end() ? fallback : found->second;
}

void ButtonPropertyBag::Write(const QString& key, const QVariant& value, const QVariant& fallback) {
    if (value == fallback) {
        values_.erase(key);
    } else {
        values_[key] = value;
    }
}

bool ButtonPropertyBag::Contains(const QString& key) const { return values_.count(key) != 0; }

}  // namespace velundra::ui
