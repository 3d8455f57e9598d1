#pragma once
// The social buttons: the maker's video channel, or whatever link a button passes.
#include <string>

#include "engine/engine.h"

class SocialLinks : public engine::Behaviour<SocialLinks> {
 public:
  void OpenYouTube();
  void OpenURL(std::string link);

  static void register_operations(engine::Operations<SocialLinks>& ops);
};
