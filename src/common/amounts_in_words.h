#pragma once
// Amounts written out for documents: with thousands separators, and in English words.
// Plain functions of their arguments.
#include <string>

namespace kelt {

// Rounded half away from zero to two decimals, the places before the point in groups of
// three separated by ",", a minus sign right before the first digit: "-1,234.50", "0.00".
// An infinite or not-a-number amount gives "".
std::string sumtomoney(double amount);

// The amount in English words, the cents as two digits: "One hundred and one, 00 ". The
// units group ends with ", " when it is not zero; a negative amount begins "Minus ". An
// amount of 1,000,000,000 or more (either sign, after rounding to cents), infinite or not a
// number gives "".
std::string sumtoeng(double amount);

}  // namespace kelt
