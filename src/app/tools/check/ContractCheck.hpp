#pragma once

#include "app/tools/check/ClassChecker.hpp"
#include "content/BookContracts.hpp"

namespace ebook::check {

// Every class with a kind against its kind's contract: its frames, labels, narration texts and
// children, the classes it makes and the instances it needs beside it.
void checkContracts(ClassChecker& checker, const BookContracts& contracts);

}  // namespace ebook::check
