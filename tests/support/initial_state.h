// The state in which huecode's dialog must open: starting colour, readout, code focused and selected.
#ifndef INITIAL_STATE_H
#define INITIAL_STATE_H

#include <gtest/gtest.h>
#include <colordlg.h>
#include "huecode.h"
#include "running_dialog.h"
#include "test_facts.h"

inline void ExpectInitialState(const RunningDialog &run)
{
    ASSERT_NE(run.Dialog(), nullptr) << run.WhyNoDialog();
    ASSERT_TRUE(run.WaitForCode(INITIAL_CODE, REFRESH_TIMEOUT_MS))
        << "code box shows \"" << run.Text(COLOR_HEX_TRIPLET) << "\"";
    EXPECT_EQ(run.Text(COLOR_RED), std::to_string(INITIAL_RED));
    EXPECT_EQ(run.Text(COLOR_GREEN), std::to_string(INITIAL_GREEN));
    EXPECT_EQ(run.Text(COLOR_BLUE), std::to_string(INITIAL_BLUE));
    EXPECT_EQ(run.Text(COLOR_RED_HEX), "40");
    EXPECT_EQ(run.Text(COLOR_GREEN_HEX), "c0");
    EXPECT_EQ(run.Text(COLOR_BLUE_HEX), "c0");
    EXPECT_EQ(run.Focus(), run.Box(COLOR_HEX_TRIPLET));
    const DWORD selection = static_cast<DWORD>(SendMessageA(run.Box(COLOR_HEX_TRIPLET), EM_GETSEL, 0, 0));
    EXPECT_EQ(LOWORD(selection), 0);
    EXPECT_EQ(HIWORD(selection), sizeof INITIAL_CODE - 1);
}

#endif
