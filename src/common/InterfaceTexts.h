#pragma once

#include "common/LanguageChoice.h"
#include "common/TextTable.h"

#include <QString>
#include <QStringView>

#include <optional>

// The texts of the interface in the language in force. Every place that shows a
// localised text names its index and its built-in Traditional Chinese text:
//     texts.localized(141, u"警示")
// Write both in the call itself: a test checks every such call against the
// table's source.
class InterfaceTexts
{
public:
    InterfaceTexts() = default;
    InterfaceTexts(int language, TextTable table)
        : language_(language)
        , table_(std::move(table))
    {
    }

    // A window's load reads its table this way: a table that cannot be read is
    // reported through the error report under `where` ("frm_cal:Form_Load"), and
    // nothing is returned, which ends the load there.
    static std::optional<InterfaceTexts> loadForWindow(int language, const QString &tablePath, QStringView where);

    int language() const { return language_; }
    const TextTable &table() const { return table_; }

    QString localized(int index, QStringView traditional) const
    {
        if (language_ == LanguageChoice::TraditionalChinese)
            return traditional.toString();
        if (language_ == LanguageChoice::SimplifiedChinese)
            return table_.gbText(index);
        return table_.engText(index);
    }

private:
    int language_ = LanguageChoice::English;
    TextTable table_;
};
