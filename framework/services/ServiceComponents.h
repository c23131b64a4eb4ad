// Registers the framework's services of the later start-up steps (play games, notifications,
// push) and their platform clients' stand-ins.
#pragma once

void registerServiceComponents();
