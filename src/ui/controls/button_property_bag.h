#pragma once

#include <QString>
#include <QVariant>
#include <map>

namespace velundra::ui {

// The saved properties of one button, by key: a read yields the stored value or the default
// given with it; a write stores the value unless it equals the default given with it, in
// which case nothing stays stored. Keys compare without regard to case.
class ButtonPropertyBag {
public:
    QVariant Read(const QString& key, const QVariant& fallback) const;
    void Write(const QString& key, const QVariant& value, const QVariant& fallback);
    bool Contains(const QString& key) const;

private:
    struct CaseInsensitiveLess {
        bool operator()(const QString& a, const QString& b) const {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        }
    };
    std::map<QString, QVariant, CaseInsensitiveLess> values_;
};

}  // namespace velundra::ui
