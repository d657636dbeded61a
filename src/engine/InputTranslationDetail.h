#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <stdexcept>

// Helpers shared by the translation stages, which live in InputTranslation.cpp,
// InputTranslationPostfix.cpp and InputTranslationPower.cpp. Not for use outside them.
namespace VLXJavaFixModule::InputTranslationDetail {

// Stages that have failures of their own keep their input when one happens.
template<typename Stage>
QString keepInputOnFailure(const QString &text, Stage &&stage)
{
    try {
        return stage(text);
    } catch (...) {
        return text;
    }
}

// A new line written character by character into room taken up front (the stages
// know a bound of their output's length).
class LineWriter
{
public:
    explicit LineWriter(qsizetype capacity)
        : line_(capacity, Qt::Uninitialized)
        , begin_(line_.data())
        , end_(begin_)
        , limit_(begin_ + capacity)
    {
    }

    void put(QChar c)
    {
        Q_ASSERT(end_ < limit_);
        *end_++ = c;
    }
    void put(QStringView text)
    {
        Q_ASSERT(text.size() <= limit_ - end_);
        end_ = std::copy(text.begin(), text.end(), end_);
    }
    bool isEmpty() const { return end_ == begin_; }
    QChar last() const { return end_[-1]; }

    QString take()
    {
        line_.truncate(end_ - begin_);
        return std::move(line_);
    }

private:
    QString line_;
    QChar *begin_;
    QChar *end_;
    QChar *limit_;
};

// The linked lists of the postfix and power stages number their tokens by int; a line
// too long for that fails the stage, which then keeps its input.
inline int tokenCapacity(qsizetype capacity)
{
    if (capacity > std::numeric_limits<int>::max())
        throw std::length_error("line too long for the translation");
    return int(capacity);
}

// A token array of the linked lists, sized once.
template<typename T>
std::unique_ptr<T[]> tokenArray(int capacity)
{
    return std::make_unique_for_overwrite<T[]>(std::size_t(capacity));
}

} // namespace VLXJavaFixModule::InputTranslationDetail
