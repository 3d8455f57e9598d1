#include "game/services/SocialLinks.h"

#include "engine/application.h"
#include "game/services/Links.h"

void SocialLinks::register_operations(engine::Operations<SocialLinks>& ops) {
  ops.add("OpenYouTube", &SocialLinks::OpenYouTube);
  ops.add("OpenURL", &SocialLinks::OpenURL);
}

void SocialLinks::OpenYouTube() { links::Open(links::VideoChannel); }

// The platform refuses anything but http and https, so a button can't start a file or a script.
void SocialLinks::OpenURL(std::string link) { engine::app().open_url(link); }
