// The errors the program raises itself.
#pragma once

#include <stdexcept>
#include <string>

namespace marrowgate::platform {

/// Base of every error the program raises itself; `what()` is the text shown to the user.
class EMarrowgateError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// A store value could not be read or written.
class ERegistryException : public EMarrowgateError {
  public:
    using EMarrowgateError::EMarrowgateError;
};

/// A file or folder operation failed.
class EInOutError : public EMarrowgateError {
  public:
    using EMarrowgateError::EMarrowgateError;
};

/// A path longer than the system's paths reach.
class EPathTooLong : public EInOutError {
  public:
    using EInOutError::EInOutError;
};

/// An index outside a list's entries.
class EListError : public EMarrowgateError {
  public:
    using EMarrowgateError::EMarrowgateError;
};

/// Missing data: ends an operation quietly, the user is shown nothing.
class EAbort : public EMarrowgateError {
  public:
    EAbort() : EMarrowgateError("Operation aborted") {}
};

}  // namespace marrowgate::platform
