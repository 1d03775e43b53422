#pragma once

#include "app/tools/check/Problem.hpp"

namespace ebook {
struct Book;
}

namespace ebook::check {

// Every picture the book places is decoded as the e-book would draw it; one that is missing or that
// the e-book cannot draw (it would show nothing) is a problem at its placement.
void checkPictureFiles(const Book& book, Problems& problems);

}  // namespace ebook::check
