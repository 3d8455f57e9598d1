#pragma once
// The outfit and currency screen: five inventory slots (0 and 1 free; 2 cap, 3 glasses, 4 bag,
// each unlocked by a broker video), clothing textures unlocked by a video, item textures, and the
// "Dollar" balance. The broker pays its "Dollar" and "Item" rewards through `Ins`.
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/rendering.h"
#include "engine/ui.h"

class Ads_Manager;

class ManiMenuHandler : public engine::Behaviour<ManiMenuHandler> {
 public:
  engine::Ref<Ads_Manager> mediation;
  static inline engine::Static<engine::Ref<ManiMenuHandler>> Ins;  // set at the first frame; never cleared
  engine::Ref<engine::Object> unlockpanel;
  engine::Ref<engine::Object> selectbutton;
  std::vector<engine::AudioClipRef> audio;
  engine::Ref<engine::AudioSource> audiosource;
  engine::Ref<engine::Text> DollarText;
  std::vector<engine::Ref<engine::Object>> Invectories;  // child 0: selection highlight, child 1: lock icon
  std::vector<engine::Ref<engine::Object>> MiniBar;
  std::vector<engine::Ref<engine::Object>> PlayerItems;
  engine::MaterialRef PlayerMaterial;
  engine::MaterialRef CapMaterial;
  engine::MaterialRef GlassesMaterial;
  engine::MaterialRef BagMaterial;
  std::vector<engine::TextureRef> PlayerTextures;
  std::vector<engine::TextureRef> capTexture;
  std::vector<engine::TextureRef> GlassesTexture;
  std::vector<engine::TextureRef> BagTextures;
  int Constant = 0;  // slot a pending "Item" video unlocks
  int matNo = 0;     // clothing texture a pending video unlocks
  std::string rateLink;  // settings
  std::string moreLink;

  void start() override;

  void Item(int num);
  void WatchVideoUnlockItems();
  void UnlockItem();
  void None_CapItems();
  void None_GlassesItems();
  void None_BagItems();
  void ChnagePentshit(int numvle);
  void WatchVideoChangeMaterial();
  void ChangeMaterial();
  void ChangeCap(int numvle);
  void ChangeGlasses(int numvle);
  void ChangeBag(int numvle);
  void ShowRewarded();
  void FreeCash();
  void UpdateDollar();
  void PlayClick(int value);
  void Rate();
  void More();
  void Exit();
  void Setting();
  void Play();

  static void register_operations(engine::Operations<ManiMenuHandler>& ops);

 private:
  void ShowDollar();
};
