import { describe, expect, it } from 'vitest';
import { cn } from '../../src/ui/cn';

describe('cn', () => {
  const cases: [Parameters<typeof cn>, string][] = [
    [['flex', 'items-center'], 'flex items-center'],
    [['flex', false, null, undefined, '', 'p-1'], 'flex p-1'],
    [['  flex   p-1 ', 'flex'], 'flex p-1'],
    // A later colour replaces an earlier one of the same property under the same variants.
    [['text-gray-500 h-7', 'text-primary-500'], 'text-primary-500 h-7'],
    [
      ['bg-gray-100 hover:bg-gray-200', 'hover:bg-red-50 hover:text-red-500'],
      'bg-gray-100 hover:bg-red-50 hover:text-red-500',
    ],
    [['bg-white/75', 'bg-black/20'], 'bg-black/20'],
    [['border-gray-200 ring-primary-500/10', 'border-primary-400'], 'border-primary-400 ring-primary-500/10'],
    // A size of the type scale, a border width or a ring offset is no colour: both stay.
    [['text-4 text-gray-500', 'text-5'], 'text-4 text-gray-500 text-5'],
    [
      ['border-2 border-gray-200', 'ring-offset-2 ring-primary-300'],
      'border-2 border-gray-200 ring-offset-2 ring-primary-300',
    ],
    [['text-gray-500', 'disabled:text-gray-300'], 'text-gray-500 disabled:text-gray-300'],
  ];
  it.each(cases)('%j gives "%s"', (parts, classes) => expect(cn(...parts)).toBe(classes));
});
