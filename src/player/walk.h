// One horizontal step of the hero.
#pragma once

void moving();
