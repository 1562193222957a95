// The AI manager: the 4 s check that gives hiding back once no boss chases
// or attacks, and the docks' gate that refuses hiding until then.

#include <gtest/gtest.h>

#include "boss_fixture.h"
#include "interaction/hiding_gate.h"

namespace corvalt::test {
namespace {

class AiManager : public BossTest {};

TEST_F(AiManager, HidingComesBackAtTheFirstCheckWithNoBossOnTheChase) {
    struct Case {
        const char* state;
        bool allowedAfterCheck;
    };
    const Case cases[] = {{"Chase", false}, {"Attack", false}, {"Patrol", true}, {"Search", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        BossSetup s;
        s.withPlayer = false;
        build(s);
        GestorIA* ia = GestorIA::Instance;
        ASSERT_NE(ia, nullptr);
        const HidingGate* gate = w->findObjectOfType<HidingGate>();
        ASSERT_EQ(gate, ia) << "the manager is the docks' gate";
        boss->aiActive = false;  // the state is held for the check
        boss->currentState = state(c.state);
        ia->mePuedoEsconde = false;
        EXPECT_FALSE(gate->hidingAllowedNow());
        w.stepSeconds(4.1);
        EXPECT_EQ(gate->hidingAllowedNow(), c.allowedAfterCheck);
        EXPECT_EQ(ia->isChased, !c.allowedAfterCheck);
    }
}

}  // namespace
}  // namespace corvalt::test
