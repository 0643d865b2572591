import type { Config } from 'tailwindcss';

// The sheet's own keyframes live in src/styles/styles.css so that the motion classes can use them even when no
// animation utility names them; the utilities below only refer to them by name.
// Filled backwards only: an entrance holds its first frame while it waits for its delay and lets go when it ends, so
// the states drawn over it (hover lift, a dragged card's fade, a disabled button) show once it has played.
const entrance = 'cubic-bezier(.22,1,.36,1) backwards';

export default {
  content: ['./windows/*.html', './src/**/*.{ts,tsx}'],
  theme: {
    extend: {
      colors: {
        primary: {
          50: '#eff6ff',
          100: '#dbeafe',
          200: '#bfdbfe',
          300: '#93c5fd',
          400: '#60a5fa',
          500: '#007aff',
          600: '#2563eb',
          700: '#1d4ed8',
        },
      },
      // The pages' type scale in steps, smallest first (`text-1` … `text-11`): font sizes only, each element keeps
      // its own line height. Tailwind's own sizes (`text-xs` …) set a line height too and stay as they are.
      fontSize: {
        1: '8px',
        2: '9px',
        3: '10px',
        4: '11px',
        5: '12px',
        6: '13px',
        7: '14px',
        8: '15px',
        9: '17px',
        10: '22px',
        11: '23px',
      },
      fontFamily: {
        sans: ['"SF Pro Display"', '"SF Pro Text"', '"Helvetica Neue"', 'system-ui', '-apple-system', 'sans-serif'],
      },
      borderRadius: {
        xl: '12px',
        '2xl': '16px',
      },
      animation: {
        'fade-up': `fade-up 0.55s ${entrance}`,
        'pop-in': `pop-in 0.42s ${entrance}`,
        'main-entrance': `main-entrance 0.62s ${entrance}`,
        'page-in-left': `page-in-left 0.42s ${entrance}`,
        'page-in-right': `page-in-right 0.42s ${entrance}`,
        'spin-slow': 'spin 1.5s linear infinite',
      },
    },
  },
  // The utilities' variable defaults go only to the elements whose classes use them, not to every element: with
  // them on `*`, working out the style of each element of a long list costs about three times as much.
  experimental: { optimizeUniversalDefaults: true },
  plugins: [],
} satisfies Config;
