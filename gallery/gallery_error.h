// A gallery that cannot be made: one sentence for the user.
#pragma once

#include <stdexcept>

namespace Brightloom::Gallery {

class GalleryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Brightloom::Gallery
