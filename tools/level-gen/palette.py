"""The town's colours: bright, friendly and few, so every prop sits well beside the others."""

GRASS = "#7cc75a"
GRASS_DARK = "#5fae47"
ASPHALT = "#5b6169"
LANE = "#f5f5f0"
PAVEMENT = "#d9d3c7"
CURB = "#b9b3a8"
SAND = "#f1dca0"
WATER = "#45b0e6"
SOIL = "#9c7a54"

WOOD = "#8b5a2b"
WOOD_LIGHT = "#c89b63"
WHITE = "#fafafa"
OFFWHITE = "#f2efe8"
GLASS = "#8fd3ff"
GLASS_DARK = "#2f4858"
METAL = "#b0bec5"
METAL_DARK = "#546e7a"
RUBBER = "#262626"
DOOR = "#8d5a3b"

WALLS = ["#fff3e0", "#ffe0b2", "#e1f5fe", "#f8d7e4", "#dcedc8", "#fff59d", "#e8e0f5"]
ROOFS = ["#e5533d", "#c0673a", "#5d7fa6", "#8d5a3b", "#d9822b", "#4f8a6e"]

LEAF = ["#4caf50", "#66bb6a", "#2e9e4a", "#7bc043"]
LEAF_AUTUMN = ["#f9a825", "#ef6c00", "#e4572e"]
PALM_TRUNK = "#b08850"
PALM_LEAF = "#3fa34d"

CARS = {
    "Red": "#e53935", "Blue": "#1e88e5", "Yellow": "#fdd835", "White": "#f5f5f5",
    "Green": "#43a047", "Orange": "#fb8c00", "Purple": "#8e24aa", "Teal": "#00a6a6",
    "Pink": "#f06292", "Black": "#37474f",
}

SKIN = ["#f5cba7", "#e0ac69", "#c68642", "#8d5524", "#ffdbac"]
SHIRTS = ["#e53935", "#1e88e5", "#fdd835", "#43a047", "#fb8c00", "#8e24aa", "#00acc1", "#f06292"]
TROUSERS = ["#1a237e", "#37474f", "#5d4037", "#283593", "#616161"]
HAIR = ["#3e2723", "#212121", "#f4d03f", "#a0522d", "#9e9e9e"]
