#pragma once
// The pseudo-terminal box shared by tests.
