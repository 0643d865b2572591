import { useEffect } from 'react';

/** Puts a page class on the html and body elements while the calling component is mounted. */
export function usePageClass(name: string): void {
  useEffect(() => {
    const elements = [document.documentElement, document.body];
    for (const element of elements) element.classList.add(name);
    return () => {
      for (const element of elements) element.classList.remove(name);
    };
  }, [name]);
}
