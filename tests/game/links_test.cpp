/*
 * Checks which addresses the promotion, shop, social and rating components open, how the card list
 * scrolls and how the rating popup reacts to a choice. The link tests build a scene inside an
 * AdsRig, run an operation by name and look at how far the application's list of opened addresses
 * has grown. The card list and popup tests build small worlds of their own. They must wire up the
 * component's references before stepping the first frame, because the checks that follow rely on
 * the state that frame sets up. After that they click or call and read back the target, the
 * position, the visible objects or the stored rating.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/ui.h"
#include "game/services/CP.h"
#include "game/services/CrossPromotionLinks.h"
#include "game/services/RateUs.h"
#include "game/services/SocialLinks.h"
#include "game/services/shopbuy.h"
#include "game/shared/keys.h"
#include "tests/engine/recorder.h"
#include "tests/game/services_rig.h"

namespace {

using ads_test::AdsRig;
using ads_test::Options;

// ---- which link each button opens ---------------------------------------------------------------

struct LinkCase {
  const char* name;
  const char* component;  ///< "CP", "CrossPromotionLinks", "shopbuy", "SocialLinks", "RateUs"
  std::string operation;
  engine::Arg arg;
  bool online;
  // An empty optional means the call must open nothing.
  std::optional<std::string> opened;  ///< the setting whose address opens (or the address itself)
};

class Link : public testing::TestWithParam<LinkCase> {};

// Each row finds one component by type, runs one operation on it and compares the opened addresses
// before and after. The scene holds one component of each type, so the lookup by type is
// unambiguous.
TEST_P(Link, OpensItsSettingOnlyOverHttp) {
  const LinkCase& c = GetParam();
  Options o;
  o.remote = ads_test::kNoAppOpen;
  o.scene = [](engine::World& w, Ads_Manager&) {
    engine::Object& screen = w.create_object("Screen");
    screen.add_component<CP>();
    screen.add_component<shopbuy>();
    screen.add_component<SocialLinks>();
    // The list's first frame needs its scroll view and arrows; the link operations don't.
    w.create_object("List").add_component<CrossPromotionLinks>().set_enabled(false);
    // Disabled like the list above; the lookup and the call by name still reach it.
    RateUs& rate = w.create_object("Rate").add_component<RateUs>();
    rate.set_enabled(false);
    // The RateUs row expects nothing to open because this link is not http.
    rate.RateUsLink = "file:///etc/passwd";
  };
  AdsRig rig(o);
  rig.launch().frames(1);
  // Set after launch and the first frame, so startup is the same for every row and the flag bears
  // only on the call below.
  rig.set_online(c.online);
  engine::Component* target = nullptr;
  const std::string which = c.component;
  if (which == "CP") target = rig.world->find_object_of_type<CP>().try_get();
  if (which == "CrossPromotionLinks") target = rig.world->find_object_of_type<CrossPromotionLinks>().try_get();
  if (which == "shopbuy") target = rig.world->find_object_of_type<shopbuy>().try_get();
  if (which == "SocialLinks") target = rig.world->find_object_of_type<SocialLinks>().try_get();
  if (which == "RateUs") target = rig.world->find_object_of_type<RateUs>().try_get();
  // A component name in the table that matches no branch above ends the row here.
  ASSERT_NE(target, nullptr);

  // Only growth from this point counts, so addresses opened earlier don't affect the result.
  const std::size_t before = engine::app().opened_urls().size();
  // The operation must be found and run even in rows where the link is refused; a refusal shows
  // only as an unchanged list.
  ASSERT_TRUE(target->call(c.operation, c.arg));
  const auto& opened = engine::app().opened_urls();
  if (!c.opened) {
    EXPECT_EQ(opened.size(), before);
    return;
  }
  ASSERT_EQ(opened.size(), before + 1);
  const std::string& setting = rig.services->settings().link(*c.opened);
  EXPECT_EQ(opened.back(), setting.empty() ? *c.opened : setting);
}

std::vector<LinkCase> link_cases() {
  std::vector<LinkCase> cases = {
      {"MoreGamesOnline", "shopbuy", "moregames", {}, true, "developer_page"},
      {"MoreGamesOffline", "shopbuy", "moregames", {}, false, std::nullopt},
      {"StorePageOnline", "shopbuy", "rateus", {}, true, "store_app_page"},
      {"StorePageOffline", "shopbuy", "rateus", {}, false, std::nullopt},
      {"VideoChannelEvenOffline", "SocialLinks", "OpenYouTube", {}, false, "video_channel"},
      {"GivenHttpsLink", "SocialLinks", "OpenURL", std::string("https://example.com/page"), true,
       "https://example.com/page"},
      {"GivenFileLinkRefused", "SocialLinks", "OpenURL", std::string("file:///etc/passwd"), true, std::nullopt},
      {"GivenScriptLinkRefused", "SocialLinks", "OpenURL", std::string("javascript:alert(1)"), true, std::nullopt},
      {"RatingLinkOfTheSceneRefusedWhenNotHttp", "RateUs", "Visit", {}, true, std::nullopt},
  };
  // Offline, yet a page is expected: the title buttons open regardless of the connection, unlike
  // the two shopbuy operations.
  cases.push_back({"CPFirstTitle", "CP", "PromoGame01", {}, false, "promo_01"});
  cases.push_back({"CPLastTitle", "CP", "PromoGame19", {}, true, "promo_19"});
  cases.push_back({"ListSeventhTitle", "CrossPromotionLinks", "PromoGame07", {}, true, "promo_07"});
  cases.push_back({"ListLastTitle", "CrossPromotionLinks", "PromoGame19", {}, true, "promo_19"});
  return cases;
}

// The row's name becomes the end of the test's name, so it must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Buttons, Link, testing::ValuesIn(link_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Links, BothPromotionScreensOpenTheSameNineteenDistinctStorePages) {
  AdsRig rig([] {
    Options o;
    o.remote = ads_test::kNoAppOpen;
    o.scene = [](engine::World& w, Ads_Manager&) {
      w.create_object("Screen").add_component<CP>();
      w.create_object("List").add_component<CrossPromotionLinks>().set_enabled(false);
    };
    return o;
  }());
  rig.launch().frames(1);
  // Returns copies of just the addresses this component added, so the second run can't alter the
  // first result.
  auto open_all = [&](engine::Component& c) {
    const std::size_t before = engine::app().opened_urls().size();
    // Numbers below ten are padded: 7 calls PromoGame07 and 12 calls PromoGame12. A title that
    // opens nothing leaves the result shorter than 19.
    for (int i = 1; i <= 19; ++i) c.call(std::string("PromoGame") + (i < 10 ? "0" : "") + std::to_string(i));
    const auto& all = engine::app().opened_urls();
    return std::vector<std::string>(all.begin() + std::ptrdiff_t(before), all.end());
  };
  const auto cp = open_all(*rig.world->find_object_of_type<CP>());
  const auto list = open_all(*rig.world->find_object_of_type<CrossPromotionLinks>());
  ASSERT_EQ(cp.size(), 19u);
  // Compares order as well, so the same number must lead to the same page on both screens.
  EXPECT_EQ(cp, list);
  for (const auto& url : cp) EXPECT_NE(url.find("/detail/"), std::string::npos) << url;
  // The set drops duplicates; two titles sharing a page would leave 18.
  EXPECT_EQ(std::set<std::string>(cp.begin(), cp.end()).size(), 19u);
}

// ---- the card list ------------------------------------------------------------------------------

struct CardList {
  explicit CardList(int cards) {
    engine::Object& scroll = t.world.create_object("scrollRect");
    view = &scroll.add_component<engine::ScrollView>();
    engine::Object& content = t.world.create_object("Content", &scroll);
    for (int i = 0; i < cards; ++i) t.world.create_object("Card" + std::to_string(i), &content);
    view->content = engine::Ref<engine::Object>(content);
    left = &t.world.create_object("leftButton").add_component<engine::Button>();
    right = &t.world.create_object("rightButton").add_component<engine::Button>();
    list = &t.world.create_object("List").add_component<CrossPromotionLinks>();
    list->scrollRect = engine::Ref<engine::ScrollView>(*view);
    list->leftButton = engine::Ref<engine::Button>(*left);
    list->rightButton = engine::Ref<engine::Button>(*right);
    // The cards and references must be in place by now, since this frame works out the item count
    // and step.
    t.world.step_frame();
  }
  // Steps frames until the list comes to rest. The limit of 600 turns a glide that never ends into
  // a failure instead of a hang.
  void glide() {
    for (int i = 0; i < 600 && list->isScrolling; ++i) t.world.step_frame();
    ASSERT_FALSE(list->isScrolling);
  }
  float position() const { return view->horizontal_normalized_position(); }
  // The pointers below refer to objects in this world and are valid only while it exists.
  test_support::TestWorld t;
  engine::ScrollView* view;
  engine::Button* left;
  engine::Button* right;
  CrossPromotionLinks* list;
};

TEST(CardListScroll, FiveCardsStepByAQuarterAndTheRightArrowWrapsOnlyFromTheEnd) {
  CardList l(5);
  EXPECT_EQ(l.list->totalItems, 5);
  // Five cards have four gaps, so one step is 1 / (5 - 1) = 0.25.
  EXPECT_FLOAT_EQ(l.list->scrollStep, 0.25f);
  EXPECT_FALSE(l.list->isScrolling);

  ASSERT_TRUE(l.left->click());  // at the left end: nothing, no wrap
  EXPECT_EQ(l.list->targetHorizontalPosition, 0.0f);
  EXPECT_FALSE(l.list->isScrolling);

  // No frame passes between clicks, so the target alone adds up: 0.25, 0.5, 0.75, 1.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(l.right->click());
  EXPECT_FLOAT_EQ(l.list->targetHorizontalPosition, 1.0f);
  l.t.world.step_frame();
  ASSERT_TRUE(l.right->click());  // still gliding: the target stays at the end
  EXPECT_FLOAT_EQ(l.list->targetHorizontalPosition, 1.0f);

  l.glide();
  EXPECT_EQ(l.position(), 1.0f);  // exactly on the target once within 0.001
  // Now the view rests at the end, so the same click that changed nothing during the glide wraps
  // to the start.
  ASSERT_TRUE(l.right->click());
  EXPECT_EQ(l.list->targetHorizontalPosition, 0.0f);
  l.glide();
  EXPECT_EQ(l.position(), 0.0f);
}

TEST(CardListScroll, ArrowsStepFromTheTargetNotFromADraggedPosition) {
  CardList l(5);
  l.view->set_horizontal_normalized_position(0.8f);  // a drag by hand
  // Stepping from the dragged 0.8 would run to the end of the range; stepping from the target 0
  // gives 0.25.
  ASSERT_TRUE(l.right->click());
  EXPECT_FLOAT_EQ(l.list->targetHorizontalPosition, 0.25f);
  ASSERT_TRUE(l.left->click());
  EXPECT_FLOAT_EQ(l.list->targetHorizontalPosition, 0.0f);
}

TEST(CardListScroll, ASingleCardStepsOverTheWholeRange) {
  for (int cards : {1, 0}) {
    CardList l(cards);
    // Dividing by the gaps would mean dividing by 0 for one card and by -1 for none, so both
    // counts must give a full step of 1.
    EXPECT_EQ(l.list->scrollStep, 1.0f) << cards;
    ASSERT_TRUE(l.right->click());
    EXPECT_EQ(l.list->targetHorizontalPosition, 1.0f);
    l.glide();
    ASSERT_TRUE(l.left->click());
    EXPECT_EQ(l.list->targetHorizontalPosition, 0.0f);
    l.glide();
    EXPECT_EQ(l.position(), 0.0f);
  }
}

// ---- the rating popup ---------------------------------------------------------------------------

struct RatingPopup : ::testing::Test {
  test_support::TestWorld t;
  std::vector<engine::Object*> stars;
  engine::Object* thanks = nullptr;
  engine::Object* visit = nullptr;

  RateUs& open() {
    engine::Object& panel = t.world.create_object("RateUsPanel");
    RateUs& rate = panel.add_component<RateUs>();
    // A test may open the popup twice; lit() must count only the newest panel's stars.
    stars.clear();
    for (int i = 0; i < 5; ++i) {
      stars.push_back(&t.world.create_object("stars", &panel));
      rate.stars.emplace_back(*stars.back());
    }
    thanks = &t.world.create_object("ThanksBtn", &panel);
    visit = &t.world.create_object("VisitBtn", &panel);
    rate.ThanksBtn = engine::Ref<engine::Object>(*thanks);
    rate.VisitBtn = engine::Ref<engine::Object>(*visit);
    t.world.step_frame();
    return rate;
  }
  // Counts the visible stars and also fails on a gap: with stars 0, 1 and 3 showing, star 3 has a
  // hidden neighbour before it.
  int lit() const {
    int n = 0;
    for (auto* s : stars) n += s->active_self();
    for (std::size_t i = 1; i < stars.size(); ++i)
      if (stars[i]->active_self()) {
        EXPECT_TRUE(stars[i - 1]->active_self()) << "lit stars run from the first";
      }
    return n;
  }
};

TEST_F(RatingPopup, LowRatingsThankAndHighOnesOfferTheStore) {
  RateUs& rate = open();
  const struct {
    int r, lit;
    // Ratings count from zero, so rating r lights r + 1 stars; 2 still thanks and 3 is the first
    // to offer the store. The last row drops from five stars to two, which shows that stars also
    // go out.
    bool thanks;
  } cases[] = {{0, 1, true}, {2, 3, true}, {3, 4, false}, {4, 5, false}, {1, 2, true}};
  for (const auto& c : cases) {
    ASSERT_TRUE(rate.call("GiveRating", c.r));
    EXPECT_EQ(lit(), c.lit) << c.r;
    EXPECT_EQ(thanks->active_self(), c.thanks) << c.r;
    EXPECT_EQ(visit->active_self(), !c.thanks) << c.r;
    EXPECT_EQ(rate.rating, c.r);
    EXPECT_EQ(engine::prefs().get_int(keys::Rating), c.r);
  }
}

TEST_F(RatingPopup, OpensOnFiveStarsWhateverWasChosenBefore) {
  RateUs& first = open();
  EXPECT_EQ(lit(), 5);
  ASSERT_TRUE(first.call("GiveRating", 1));
  EXPECT_EQ(engine::prefs().get_int(keys::Rating), 1);
  // The old panel stays in the world, hidden, while a second one is built beside it.
  first.object().set_active(false);

  RateUs& again = open();
  EXPECT_EQ(again.rating, 4);
  // Opening stores 4, the zero-based value for five stars, over the 1 chosen earlier.
  EXPECT_EQ(engine::prefs().get_int(keys::Rating), 4);
  EXPECT_EQ(lit(), 5);
  EXPECT_TRUE(visit->active_self());
  EXPECT_FALSE(thanks->active_self());
}

}  // namespace
