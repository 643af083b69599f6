#!/usr/bin/python3
"""Writes the fourteen tile pictures into assets/pictures/.

Each is a title card: a gradient in the game's colour, a small drawing and the
game's caption, big enough to stay readable once the window squeezes the
picture into its 145 x 130 tile. Stored as the window expects them:
progressive JFIF, 8-bit, three components, chroma halved both ways (4:2:0).
"""

import os

from PIL import Image, ImageDraw, ImageFont

import catalogue
from make_movies import MOVIES

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "pictures")
FONT = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"

# Varied like the originals, which range from 363 x 309 to 799 x 599.
SIZES = {
    "GBall": (640, 480), "Cannon": (520, 420), "Bile2": (363, 309),
    "Bowling": (400, 560), "Crossword": (799, 599), "Cucaracha": (600, 460),
    "Diam": (760, 450), "MagicBalls": (394, 500), "Mumu": (480, 360),
    "Numbers": (640, 440), "Piskvorky": (520, 400), "Simon": (550, 420),
    "Twins": (600, 400), "Word": (468, 432),
}


def shade(color, factor):
    return tuple(max(0, min(255, round(c * factor))) for c in color)


def gradient(size, top, bottom):
    w, h = size
    image = Image.new("RGB", size)
    draw = ImageDraw.Draw(image)
    for y in range(h):
        t = y / (h - 1)
        draw.line([(0, y), (w, y)],
                  fill=tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)))
    return image


def ball(draw, cx, cy, r, color):
    draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=color, outline=shade(color, 0.5), width=max(1, round(r / 10)))
    s = r * 0.28
    draw.ellipse([cx - r * 0.4 - s, cy - r * 0.4 - s, cx - r * 0.4 + s, cy - r * 0.4 + s], fill=(255, 255, 255))


# Each drawing fills the box (x, y, w, h) above the caption.

def draw_gball(d, x, y, w, h):
    r = h * 0.42
    ball(d, x + w / 2, y + h / 2, r, (230, 60, 40))
    d.rectangle([x + w * 0.3, y + h * 0.95, x + w * 0.7, y + h], fill=(250, 210, 40))


def draw_cannon(d, x, y, w, h):
    d.polygon([(x + w * 0.2, y + h * 0.75), (x + w * 0.55, y + h * 0.3),
               (x + w * 0.62, y + h * 0.4), (x + w * 0.3, y + h * 0.88)], fill=(60, 60, 70))
    r = h * 0.18
    d.ellipse([x + w * 0.25 - r, y + h * 0.8 - r, x + w * 0.25 + r, y + h * 0.8 + r], fill=(120, 70, 30))
    ball(d, x + w * 0.8, y + h * 0.25, h * 0.12, (25, 25, 25))


def draw_bile2(d, x, y, w, h):
    colors = [(240, 80, 80), (80, 200, 90), (80, 140, 240), (250, 220, 60), (240, 140, 220)]
    r = min(w / 12, h / 2.5)
    for i, c in enumerate(colors):
        ball(d, x + w * (0.1 + 0.2 * i), y + h * (0.35 + 0.3 * (i % 2)), r, c)


def draw_bowling(d, x, y, w, h):
    for row in range(4):
        for k in range(row + 1):
            cx = x + w * 0.35 + (k - row / 2) * w * 0.1
            cy = y + h * 0.15 + row * h * 0.2
            d.ellipse([cx - w * 0.03, cy - h * 0.09, cx + w * 0.03, cy + h * 0.09],
                      fill=(250, 250, 250), outline=(200, 30, 30), width=2)
    ball(d, x + w * 0.75, y + h * 0.6, h * 0.3, (30, 40, 140))


def draw_crossword(d, x, y, w, h):
    cell = min(w / 11, h / 5)
    x0 = x + (w - 9 * cell) / 2
    letters = "JATEK"
    font = ImageFont.truetype(FONT, round(cell * 0.7))
    for r in range(5):
        for c in range(9):
            black = (r * 7 + c * 3) % 5 == 0 and r != 2
            box = [x0 + c * cell, y + r * cell, x0 + (c + 1) * cell - 2, y + (r + 1) * cell - 2]
            d.rectangle(box, fill=(25, 25, 25) if black else (255, 255, 255))
            if r == 2 and 2 <= c < 7:
                d.text((box[0] + cell / 2, box[1] + cell / 2), letters[c - 2], font=font,
                       fill=(30, 30, 120), anchor="mm")


def draw_cucaracha(d, x, y, w, h):
    cx, cy = x + w / 2, y + h * 0.55
    for dx in (-1, 1):
        for dy in (-1, 0, 1):
            d.line([(cx, cy), (cx + dx * w * 0.22, cy + dy * h * 0.4)], fill=(50, 30, 15), width=max(2, h // 30))
    d.ellipse([cx - w * 0.15, cy - h * 0.35, cx + w * 0.15, cy + h * 0.45], fill=(110, 60, 25))
    d.ellipse([cx - h * 0.15, cy - h * 0.6, cx + h * 0.15, cy - h * 0.3], fill=(80, 40, 20))


def draw_diam(d, x, y, w, h):
    for i in range(3):
        cx, cy, r = x + w * (0.2 + 0.3 * i), y + h / 2, h * 0.45
        d.polygon([(cx, cy - r), (cx + r * 0.7, cy), (cx, cy + r), (cx - r * 0.7, cy)], fill=(90, 220, 250))
        d.polygon([(cx, cy - r * 0.5), (cx + r * 0.3, cy - r * 0.1), (cx, cy + r * 0.3), (cx - r * 0.3, cy - r * 0.1)],
                  fill=(210, 250, 255))


def draw_magicballs(d, x, y, w, h):
    colors = [(230, 50, 50), (50, 200, 70), (60, 110, 240), (240, 220, 50), (200, 80, 220)]
    r = min(w / 10, h / 4.5)
    for row in range(2):
        for c in range(4):
            ball(d, x + w * (0.2 + 0.2 * c), y + h * (0.27 + 0.46 * row), r, colors[(row * 3 + c) % 5])


def draw_mumu(d, x, y, w, h):
    d.ellipse([x + w * 0.2, y + h * 0.2, x + w * 0.65, y + h * 0.8], fill=(250, 250, 250))
    d.ellipse([x + w * 0.6, y + h * 0.05, x + w * 0.8, y + h * 0.5], fill=(250, 250, 250))
    d.ellipse([x + w * 0.3, y + h * 0.35, x + w * 0.4, y + h * 0.55], fill=(20, 20, 20))
    d.ellipse([x + w * 0.48, y + h * 0.5, x + w * 0.56, y + h * 0.68], fill=(20, 20, 20))
    d.ellipse([x + w * 0.66, y + h * 0.32, x + w * 0.78, y + h * 0.48], fill=(240, 170, 170))
    for lx in (0.3, 0.52):
        d.rectangle([x + w * lx, y + h * 0.75, x + w * (lx + 0.04), y + h], fill=(80, 50, 30))


def draw_numbers(d, x, y, w, h):
    colors = [(255, 230, 120), (250, 250, 250), (200, 60, 30)]
    size = min(w / 5.5, h * 0.9)
    font = ImageFont.truetype(FONT, round(size * 0.7))
    x0 = x + (w - 4 * size * 1.15) / 2
    for c in range(4):
        box = [x0 + c * size * 1.15, y + (h - size) / 2, x0 + c * size * 1.15 + size, y + (h + size) / 2]
        d.rectangle(box, fill=colors[c % 3])
        d.text(((box[0] + box[2]) / 2, (box[1] + box[3]) / 2), str(c + 1), font=font,
               fill=(60, 30, 10), anchor="mm")


def draw_piskvorky(d, x, y, w, h):
    cell = h / 3
    x0 = x + (w - 3 * cell) / 2
    t = max(2, round(cell / 15))
    for i in (1, 2):
        d.line([(x0 + i * cell, y), (x0 + i * cell, y + h)], fill=(40, 40, 40), width=t)
        d.line([(x0, y + i * cell), (x0 + 3 * cell, y + i * cell)], fill=(40, 40, 40), width=t)
    m = cell * 0.3
    for cx, cy in ((x0 + cell / 2, y + cell / 2), (x0 + cell * 2.5, y + cell * 2.5)):
        d.line([(cx - m, cy - m), (cx + m, cy + m)], fill=(210, 40, 40), width=t * 2)
        d.line([(cx + m, cy - m), (cx - m, cy + m)], fill=(210, 40, 40), width=t * 2)
    cx, cy = x0 + cell * 1.5, y + cell * 1.5
    d.ellipse([cx - m, cy - m, cx + m, cy + m], outline=(40, 60, 200), width=t * 2)


def draw_simon(d, x, y, w, h):
    s = h / 2 - 3
    x0 = x + w / 2 - s - 3
    colors = [(40, 200, 60), (220, 40, 40), (240, 210, 40), (40, 90, 230)]
    for i, c in enumerate(colors):
        bx, by = x0 + (i % 2) * (s + 6), y + (i // 2) * (s + 6)
        d.rectangle([bx, by, bx + s, by + s], fill=c)
    r = s * 0.35
    d.ellipse([x + w / 2 - r, y + h / 2 - r, x + w / 2 + r, y + h / 2 + r], fill=(20, 20, 20))


def draw_twins(d, x, y, w, h):
    cw = w * 0.17
    for i, c in enumerate([(230, 80, 80), (230, 80, 80), (250, 210, 60), (250, 210, 60)]):
        bx = x + w * (0.06 + 0.24 * i)
        d.rounded_rectangle([bx, y, bx + cw, y + h], radius=cw / 8, fill=(250, 250, 250))
        r = cw * 0.3
        d.ellipse([bx + cw / 2 - r, y + h / 2 - r, bx + cw / 2 + r, y + h / 2 + r], fill=c)


def draw_word(d, x, y, w, h):
    cell = min(w / 9, h / 4)
    x0 = x + (w - 8 * cell) / 2
    font = ImageFont.truetype(FONT, round(cell * 0.65))
    rows = ["QWORDXZA", "MSEARCHK", "PLAYFUNB", "GAMEJTOY"]
    for r, letters in enumerate(rows):
        for c, ch in enumerate(letters):
            hit = (r == 0 and 1 <= c <= 4) or (r == 1 and 1 <= c <= 6)
            box = [x0 + c * cell, y + r * cell, x0 + (c + 1) * cell - 2, y + (r + 1) * cell - 2]
            d.rectangle(box, fill=(250, 170, 60) if hit else (255, 255, 255))
            d.text((box[0] + cell / 2, box[1] + cell / 2), ch, font=font, fill=(40, 40, 40), anchor="mm")


DRAWINGS = {
    "GBall": draw_gball, "Cannon": draw_cannon, "Bile2": draw_bile2,
    "Bowling": draw_bowling, "Crossword": draw_crossword, "Cucaracha": draw_cucaracha,
    "Diam": draw_diam, "MagicBalls": draw_magicballs, "Mumu": draw_mumu,
    "Numbers": draw_numbers, "Piskvorky": draw_piskvorky, "Simon": draw_simon,
    "Twins": draw_twins, "Word": draw_word,
}
catalogue.covers(SIZES, "SIZES in make_pictures.py")
catalogue.covers(DRAWINGS, "DRAWINGS in make_pictures.py")


def caption_layout(draw, caption, box_w, box_h):
    """The caption as one line or, for two words, two lines: whichever
    allows the bigger letters within the box."""
    best = None
    options = [caption] + ([caption.replace(" ", "\n")] if " " in caption else [])
    for text in options:
        size = box_h
        while size > 8:
            font = ImageFont.truetype(FONT, size)
            left, top, right, bottom = draw.multiline_textbbox((0, 0), text, font=font, spacing=size // 8,
                                                               align="center", stroke_width=max(2, size // 14))
            if right - left <= box_w and bottom - top <= box_h:
                break
            size -= 2
        if best is None or size > best[1]:
            best = (text, size)
    return best


def title_card(movie, size):
    w, h = size
    base = movie.background
    image = gradient(size, shade(base, 1.25), shade(base, 0.55))
    draw = ImageDraw.Draw(image)
    margin = round(w * 0.05)
    DRAWINGS[movie.name](draw, margin, round(h * 0.06), w - 2 * margin, round(h * 0.38))

    text, font_size = caption_layout(draw, movie.caption, w - 2 * margin, round(h * 0.44))
    font = ImageFont.truetype(FONT, font_size)
    light = sum(base) / 3 > 150
    draw.multiline_text((w / 2, h * 0.73), text, font=font, anchor="mm", align="center",
                        spacing=font_size // 8,
                        fill=(30, 20, 10) if light else (255, 255, 255),
                        stroke_width=max(2, font_size // 14),
                        stroke_fill=(255, 255, 255) if light else (0, 0, 0))
    return image


def main():
    os.makedirs(OUT, exist_ok=True)
    for movie in MOVIES:
        image = title_card(movie, SIZES[movie.name])
        path = os.path.join(OUT, movie.name + ".jpg")
        # subsampling=2 is PIL's name for 4:2:0.
        image.save(path, "JPEG", quality=88, progressive=True, subsampling=2)
        print(f"{movie.name}.jpg {image.size[0]}x{image.size[1]}")


if __name__ == "__main__":
    main()
