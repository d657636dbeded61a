#pragma once

#include "LanguageChoice.h"
#include "TextTable.h"

#include <QString>
#include <QStringView>

// The texts of the interface in the language in force. Every place that shows a
// localised text names its index and its built-in Traditional Chinese text:
//     texts.localized(141, u"警示")
class InterfaceTexts
{
public:
    InterfaceTexts() = default;
    InterfaceTexts(int language, TextTable table)
        : language_(language)
        , table_(std::move(table))
    {
    }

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
