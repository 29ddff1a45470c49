#pragma once

// The messaging controller: the channel that carries commands and pushes.
class IJorumCoreController {
 public:
  virtual bool IsLogIn() = 0;

 protected:
  ~IJorumCoreController() = default;
};
