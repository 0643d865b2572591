type ClassPart = string | false | null | undefined;

// A colour of text, background, border or ring: `text-gray-500`, `bg-white/75`, `border-primary-200`.
const colour = /^(text|bg|border|ring)-(?:white|black|transparent|current|[a-z]+-\d{2,3})(?:\/\d+)?$/;

/** The colour a class sets under its variants (`hover:`, `disabled:` …), or the class itself for any other class. */
function slot(name: string): string {
  const cut = name.lastIndexOf(':') + 1;
  const variants = name.slice(0, cut);
  const utility = name.slice(cut);
  const kind = colour.exec(utility)?.[1];
  return kind === undefined ? name : `${variants}${kind}-*`;
}

/**
 * Joins class names, later ones winning: a class replaces an earlier one that sets the same colour under the same
 * variants, so a caller's colours override an atom's own whatever their order in the style sheet.
 */
export function cn(...parts: ClassPart[]): string {
  const chosen = new Map<string, string>();
  for (const part of parts) {
    if (!part) continue;
    for (const name of part.split(/\s+/)) {
      if (name === '') continue;
      chosen.set(slot(name), name);
    }
  }
  return [...chosen.values()].join(' ');
}
