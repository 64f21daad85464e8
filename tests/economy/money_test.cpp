// The coin balance, its counter, course coins and the coin packs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "content/level_sounds.h"
#include "economy/coin_arithmetic.h"
#include "economy/coin_controller.h"
#include "economy/money_controller.h"
#include "economy/ui_coin_packs_holder.h"
#include "engine/services/services.h"
#include "engine/storage/storage.h"
#include "support/level_fixture.h"

using test::LevelFixture;

namespace {

// Balances are 32-bit, so these are the limits at which the sums must stop instead of wrapping
// round.
constexpr int kMax = std::numeric_limits<std::int32_t>::max();
constexpr int kMin = std::numeric_limits<std::int32_t>::min();

// Looks the instance up on each call, so a test can go on using it after it has loaded the level
// again.
MoneyController& Money() { return *MoneyController::Instance; }
std::string Counter() { return Money().MoneyDisplayerText->text; }

// A coin on the course, made after the level (as a level file places them).
CoinController& AddCoin(LevelFixture& f, int value) {
    (void)f;
    engine::SceneObject& coin = f.world->CreateObject("Coin");
    // A trigger reports the rider's touch without stopping it, so a coin does not act as an
    // obstacle.
    coin.AddComponent<engine::SphereCollider>(0.5f).isTrigger = true;
    auto& c = coin.AddComponent<CoinController>();
    c.OnCollectValue = value;
    c.OnCollectSFX = content::LoadSound("coin");
    return c;
}

}  // namespace

TEST(CoinArithmetic, SumsSaturateAndStoredMultipliersAreReadSafely) {
    EXPECT_EQ(coins::SaturatingAdd(kMax, 1), kMax);
    EXPECT_EQ(coins::SaturatingAdd(kMax - 5, 10), kMax);
    EXPECT_EQ(coins::SaturatingAdd(kMin, -1), kMin);
    EXPECT_EQ(coins::SaturatingAdd(10, 5), 15);
    EXPECT_EQ(coins::SaturatingMultiply(20, kMax), kMax);
    struct Case {
        float multiplier;
        int earned;
    };
    // The multiplier is applied to 50 coins and the fraction dropped: 2.5 gives 125, and 1.99
    // gives 99.5, so 99. Values that are not finite earn 0, while finite ones beyond the range
    // stop at its limits. Both need handling before the conversion, since C++ leaves turning such
    // a float into an int undefined.
    for (const Case c : {Case{2.5f, 125}, Case{1.99f, 99}, Case{0, 0}, Case{std::nanf(""), 0},
                         Case{std::numeric_limits<float>::infinity(), 0},
                         Case{-std::numeric_limits<float>::infinity(), 0}, Case{1e30f, kMax}, Case{-1e30f, kMin}})
        EXPECT_EQ(coins::EarnedForMultiplier(c.multiplier), c.earned) << c.multiplier;
}

TEST(Money, ANewPlayerGetsTheStartingCoinsOnceAndABalanceOfZeroStays) {
    {
        // The block ends this fixture before the next one begins, so the second half meets a new
        // player again.
        LevelFixture f(test::PlainSlope());
        EXPECT_TRUE(engine::Settings().HasKey("Money"));
        EXPECT_EQ(Money().GetMoney(), 50);
        f.Run(1);
        EXPECT_EQ(Counter(), "50");
        // A stored 0 is a balance like others. If it were taken for a new player, loading the
        // level again would hand out the 50 coins once more.
        Money().SetMoney(0);
        f.world->LoadScene("Level");
        f.Run(1);
        EXPECT_EQ(Money().GetMoney(), 0);
    }
    {
        LevelFixture f(test::PlainSlope(), 7, [](RemoteConfigsManager& r) { r.money_on_start = 75; });
        EXPECT_EQ(Money().GetMoney(), 75);
        EXPECT_EQ(Money().MoneyAmountOnStrat, 75);
    }
}

TEST(Money, SetMoneyStoresAtOnceClampsAtZeroAndTheCounterFollowsWhenAsked) {
    LevelFixture f(test::PlainSlope());
    f.Run(1);
    Money().SetMoney(-5);
    EXPECT_EQ(Money().GetMoney(), 0);
    // The counter runs behind the balance by this duration, so its text is read a little later.
    f.Run(Money().UpdateMoneyAmountDuration + 0.1f);
    EXPECT_EQ(Counter(), "0");

    // The second argument delays the counter, not the balance: 300 is stored at once, the text is
    // still 0 after 2.9 s, and it shows 300 once the 3 s and the counter's own duration have
    // passed.
    Money().SetMoney(300, 3);
    EXPECT_EQ(Money().GetMoney(), 300);
    f.Run(2.9f);
    EXPECT_EQ(Counter(), "0");
    f.Run(0.2f + Money().UpdateMoneyAmountDuration);
    EXPECT_EQ(Counter(), "300");
}

TEST(CourseCoins, ACoinIsCreditedOnceWithABuzzAPackAndItsSoundAndThenGone) {
    LevelFixture f(test::PlainSlope());
    f.Run(1);
    Money().SetMoney(10);
    f.Run(1);
    CoinController& coin = AddCoin(f, 5);
    // The coin removes its object, and this reference shows when it has gone. Fields of the coin
    // itself may be read until the next frame.
    engine::Ref<engine::SceneObject> coinObject(&coin.object());
    // A copy, not a reference: it keeps the generator's state from before the pickup. If both
    // yield the same next bits, the random pitch and the pack took nothing from the world's
    // sequence.
    engine::RandomGenerator before = f.world->random();
    std::size_t idle = UICoinPacksHolder::Instance->Packs.size();
    engine::Collider& body = *f.player().GetComponent<engine::CapsuleCollider>();
    // Two colliders in the same step.
    coin.TriggerEntered(body);
    coin.TriggerEntered(body);
    // Both contacts arrive before the coin is removed, so the coin has to remember that it was
    // collected. Otherwise the balance would be 10 + 5 + 5 = 20.
    EXPECT_EQ(Money().GetMoney(), 15);
    EXPECT_EQ(Money().earnedMoneyInThisLevel, 5);
    EXPECT_EQ(engine::Vibration::Current().requestCount(), 1);
    EXPECT_EQ(engine::Vibration::Current().latest().back(), 7);
    EXPECT_EQ(UICoinPacksHolder::Instance->Packs.size(), idle - 1);
    engine::AudioSource& sound = *GameManager::Instance->audioSource;
    EXPECT_EQ(sound.clip, coin.OnCollectSFX);
    EXPECT_GE(sound.pitch, 0.95f);
    EXPECT_LE(sound.pitch, 1.05f);
    // Nothing of the pickup drew from the world's generator.
    EXPECT_EQ(f.world->random().NextBits(), before.NextBits());
    f.world->Frame();
    EXPECT_FALSE(coinObject);
    f.Run(Money().UpdateMoneyAmountDuration + 0.1f);
    EXPECT_EQ(Counter(), "15");
    // The pack bursts, flies to the counter and goes back to the pool.
    f.Run(2);
    // A pack that did not return would leave the pool one smaller after every coin, until none was
    // left to show.
    EXPECT_EQ(UICoinPacksHolder::Instance->Packs.size(), idle);
}

TEST(CourseCoins, WithEveryPackInFlightACoinIsStillCredited) {
    LevelFixture f(test::PlainSlope());
    f.Run(1);
    Money().SetMoney(0);
    std::size_t packs = UICoinPacksHolder::Instance->Packs.size();
    engine::Collider& body = *f.player().GetComponent<engine::CapsuleCollider>();
    // The loop runs once more than there are packs, so the last coin finds the pool empty. With 3
    // packs, 4 coins of 2 must give 8.
    for (std::size_t i = 0; i <= packs; ++i) AddCoin(f, 2).TriggerEntered(body);
    EXPECT_TRUE(UICoinPacksHolder::Instance->Packs.empty());
    EXPECT_EQ(Money().GetMoney(), static_cast<int>(2 * (packs + 1)));
}

TEST(CourseCoins, TheCoinsOfALevelShowOnlyWhenCoinCollectionIsSwitchedOn) {
    for (bool on : {true, false}) {
        content::LevelData level = test::PlainSlope();
        level.coins.push_back({20, 0, 1, 5});
        level.coins.push_back({30, 1, 1, 5});
        // The switch is set through the fixture's callback, so that it is in place for the level
        // this fixture builds.
        LevelFixture f(level, 7, [on](RemoteConfigsManager& r) { r.is_coin_collection_enabled = on; });
        int shown = 0;
        for (const auto& o : f.world->ActiveScene().objects())
            if (o->GetComponent<CoinController>() && o->activeInHierarchy()) ++shown;
        // Both coins may exist in either case. What counts is whether they are active in the
        // hierarchy, so a coin under a switched-off parent is hidden too.
        EXPECT_EQ(shown, on ? 2 : 0);
    }
}
