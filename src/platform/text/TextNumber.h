#pragma once

#include <QString>

// Conversions between numbers and the texts held in list cells, labels and files. They always
// use the C locale, so a number written on one machine reads back the same on any other.
namespace nx {

// The number at the start of the text after optional blanks (sign, digits, point, exponent);
// 0 for empty, blank or non-numeric text and for a result that is not finite.
double Val(const QString& text);

// Plain decimal without exponent and without trailing zeros, to 15 significant digits so that
// binary noise (0.1 + 0.2) does not show: 75 -> "75", 0.5 -> "0.5", 206.00000000000003 -> "206".
QString Str(double value);

// Formats with a digit pattern: '#' and '0' before the point ('0' demands a digit, zero-filled
// on the left; at least one integer digit is always written) and the count of '#'/'0' after it
// fixing the decimals. Halves round away from zero; "-0" is never written.
// "######.#" gives 0.5 -> "0.5", "000" gives 7 -> "007".
QString Format(double value, const QString& pattern);

// The numeric value of a figure's text (a stored value, an amount), as Val reads it, except
// that a number beyond a double's range ('1e400') and the word for infinity ("Inf", as SQLite
// writes an infinite REAL, in any case of its letters, with a sign or without) read as
// infinite rather than 0: shown as 0, such a value would pass for the data.
double StoredNumber(const QString& text);

// Whether the whole text, blanks around it aside, is one number as StoredNumber reads it: any
// form Val reads (sign, point, exponent), one beyond a double's range, or SQLite's "Inf".
bool IsStoredNumber(const QString& text);

// True when the whole text, blanks around it aside, is one decimal number.
bool IsNumeric(const QString& text);

// The one equality used for units, tags, decimal places and marker symbols: exact,
// case-sensitive comparison of the whole texts.
bool TextEquals(const QString& a, const QString& b);

} // namespace nx
