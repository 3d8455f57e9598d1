#pragma once
// The garage: one car at a time with its name and bars, bought with the garage's own "Cash"
// (each car's remaining price in "costcarz"+i, 0 meaning owned), doors, lights, a customise panel
// with body and wheel tabs, and the same orbit camera as the showroom.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/ui.h"

class Ads_Manager;

class carselection : public engine::Behaviour<carselection> {
 public:
  struct VehicleSetting {
    std::string name = "Car 1";
    engine::Ref<engine::Object> vehicle;
    engine::Ref<engine::Object> lights;
    glm::vec3 doorAxle{0, 45, 0};  // open left door, Euler degrees; the right door opens to its negation
    engine::Ref<engine::Object> leftDoor;
    engine::Ref<engine::Object> rightDoor;
  };

  engine::Ref<engine::Object> vehicleRoot;
  float cameraRotateSpeed = 5;
  engine::Ref<engine::Text> carNameUI;
  engine::Ref<engine::Image> bodyActiveUI;
  engine::Ref<engine::Image> wheelActiveUI;  // empty until a wheel tab was activated
  std::vector<VehicleSetting> vehicleSetting;
  float x = 0;
  int currentVehicleNumber = 0;
  std::vector<engine::Ref<engine::Slider>> specs;  // damage, range, stability
  std::vector<int> Damage;
  std::vector<int> Range;
  std::vector<int> Stability;
  std::vector<int> cost;
  std::vector<std::string> gunnames;
  engine::Ref<engine::Text> guntext;
  engine::Ref<engine::Text> guncost;
  engine::Ref<engine::Object> buybutton;
  engine::Ref<engine::Object> Select_Button;
  engine::AudioClipRef buttonSound;
  engine::Ref<engine::Object> Buy_PoPUP;
  engine::Ref<engine::Object> Customize_Panel;
  engine::Ref<engine::Object> Customize_Button;
  engine::Ref<engine::Text> Cash_Text;
  engine::Ref<engine::Text> Diamond_Text;
  engine::Ref<engine::Image> Active_Image;
  engine::Ref<engine::Object> Particles;
  engine::Ref<Ads_Manager> mediation;
  engine::Ref<engine::Object> Loading_Panel;
  engine::Ref<engine::Object> enoughmoney;
  static inline engine::Static<engine::Ref<carselection>> ins;  // set at wake; never cleared
  int i = 0;
  int DoorsMode = 0;
  int LightsMode = 0;

  void awake() override;
  void on_enable() override;
  void start() override;
  void update() override;

  void NextVehicle();
  void PreviousVehicle();
  void gunselected(int index);
  void buygun();
  void offmoney();
  void CollectCoin();
  void WatchVideoGetCoin();
  void CarDoors();
  void CarLights();
  void Customize_Button_Func();
  void ActiveBodyColor(engine::Ref<engine::Image> activeImage);
  void ActiveWheelColor(engine::Ref<engine::Image> activeImage);
  void Skip();
  void Skip_Panel_Off();
  void Particles_On();
  void Particles_Off();
  void Next();
  void ActiveScene();
  void Back();

  static void register_operations(engine::Operations<carselection>& ops);

 private:
  void Page(int step);
};
