import { fileURLToPath } from 'node:url';
import tsParser from '@typescript-eslint/parser';
import reactHooks from 'eslint-plugin-react-hooks';
import { importBoundaries } from './eslint/import-boundaries.js';

const src = fileURLToPath(new URL('./src', import.meta.url));

export default [
  { ignores: ['dist/', 'node_modules/'] },
  {
    files: ['**/*.{ts,tsx}'],
    languageOptions: { parser: tsParser, parserOptions: { ecmaFeatures: { jsx: true } } },
    plugins: { 'react-hooks': reactHooks, quorvella: { rules: { 'import-boundaries': importBoundaries } } },
    linterOptions: { reportUnusedDisableDirectives: 'error' },
    rules: {
      ...reactHooks.configs.recommended.rules,
      // A dependency left out of a list is a stale value at run time, as much a fault as a hook called out of order.
      'react-hooks/exhaustive-deps': 'error',
      // These three hold the code to what the React Compiler assumes, and the pages are not compiled by it: they
      // read refs while rendering on purpose (the last equal value, the view drawn before) and set state in an
      // effect where a measure decides it, and a callback that names itself for a later timer.
      'react-hooks/refs': 'off',
      'react-hooks/set-state-in-effect': 'off',
      'react-hooks/immutability': 'off',
      'quorvella/import-boundaries': ['error', { src }],
    },
  },
];
