#pragma once

namespace calvora::bench {

// The payoff planner's figures: plan_360 (a plan with one event of each kind
// on a 360-month mortgage, the engine alone, against the schedule
// generation's loop for the same months) and plan_goal_360 (the extra needed
// to pay it off ten years early). Prints one line each.
void reportPlanFigures();

} // namespace calvora::bench
