import { createContext, useContext, type Context, type ReactNode } from 'react';
import { useSameWhileEqual } from './context-value';

/** A context that has no value outside its provider, so that a component mounted outside it fails at once. */
export function pageContext<T>(name: string): Context<T | null> {
  const context = createContext<T | null>(null);
  context.displayName = name;
  return context;
}

export function useRequired<T>(context: Context<T | null>): T {
  const value = useContext(context);
  if (value === null) throw new Error(`${context.displayName ?? 'a page context'} is used outside its provider`);
  return value;
}

/**
 * One concern of the page's state: what it shows and what it does, in two contexts. A component that only acts
 * reads the controls, which keep their identity, and is not redrawn when the state changes.
 */
export function pageConcern<State extends object, Controls extends object>(name: string) {
  const StateContext = pageContext<State>(`${name}State`);
  const ControlContext = pageContext<Controls>(`${name}Controls`);
  function Provide({ state, controls, children }: { state: State; controls: Controls; children: ReactNode }) {
    const shown = useSameWhileEqual(state);
    const actions = useSameWhileEqual(controls);
    return (
      <ControlContext.Provider value={actions}>
        <StateContext.Provider value={shown}>{children}</StateContext.Provider>
      </ControlContext.Provider>
    );
  }
  return {
    Provide,
    StateContext,
    ControlContext,
    useState: () => useRequired(StateContext),
    useControls: () => useRequired(ControlContext),
  };
}
