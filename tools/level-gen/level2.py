"""level2 ("Palm Bay"): written next."""
from levels import level1


def level2(prefabs):
    return level1(prefabs)
