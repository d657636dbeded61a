#pragma once

#include <QString>

#include <optional>

// A test-only copy of the input translation as it was before the stages were made
// linear: every stage rebuilt the whole line once per mark or group. The rewritten
// stages in VLXJavaFixModule must give exactly the output of these, for every input;
// translation_test.cpp compares the two on many generated lines.
namespace VLXReferenceTranslation {

QString fix_input(const QString &text, bool engineeringAnalysis);

QString fix_operator_signs(const QString &text);
QString fix_thousands_commas(const QString &text);
QString fix_engineering_symbols(const QString &text);
QString fix_paren_multiplication(const QString &text);
QString fix_digit_letter_multiplication(const QString &text);
QString fix_factorial(const QString &text);
QString fix_power(const QString &text);
QString fix_percent(const QString &text);
QString fix_leading_zeros(const QString &text);

std::optional<qsizetype> operand_scan(const QString &text, qsizetype mark);

} // namespace VLXReferenceTranslation
